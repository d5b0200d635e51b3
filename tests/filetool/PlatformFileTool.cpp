// SPDX-License-Identifier: GPL-3.0-or-later
// A small command-line tool for the script tests: it writes property lists and keyed archives
// with our writers and dumps what our readers make of files written by an independent one
// (python3's plistlib), so each side checks the other.
//
//   zymora_platform_file_tool write-plist FILE xml|binary    a sample tree of every value kind
//   zymora_platform_file_tool dump-plist FILE                 our reading, as tagged JSON
//
// The tagged JSON form: dictionaries {"dict": {...}}, arrays as lists, text as strings, integers
// as numbers, booleans as booleans, {"real": x}, {"date": seconds since 2001}, {"data": hex},
// {"uid": n}, null as null.
#include "platform/PropertyList.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

QJsonValue tagged(const Value &v)
{
    if (PropertyList::isUid(v))
        return QJsonObject{{"uid", PropertyList::uidValue(v)}};
    switch (v.type()) {
    case Value::Type::Null:
        return QJsonValue::Null;
    case Value::Type::Bool:
        return v.boolValue();
    case Value::Type::Integer:
        return qint64(v.longLongValue());
    case Value::Type::Real:
        return QJsonObject{{"real", v.doubleValue()}};
    case Value::Type::String:
        return v.toString();
    case Value::Type::Date:
        return QJsonObject{{"date", v.dateValue()}};
    case Value::Type::Data:
        return QJsonObject{{"data", QString::fromLatin1(v.toData().toHex())}};
    case Value::Type::Array: {
        QJsonArray list;
        for (const Value &item : v.items())
            list.append(tagged(item));
        return list;
    }
    case Value::Type::Dictionary: {
        QJsonObject object;
        for (const auto &[key, item] : v.map())
            object.insert(key, tagged(item));
        return QJsonObject{{"dict", object}};
    }
    }
    return QJsonValue::Null;
}

Value sampleTree()
{
    Value tree = Value::dictionary();
    tree.set("Name", QStringLiteral("Märzen ☃ <&>"));
    tree.set("Count", 42);
    tree.set("Negative", -7);
    tree.set("Large", 1LL << 40);
    tree.set("Gravity", 1.05);
    tree.set("WholeReal", 2.0);
    tree.set("Flag", true);
    tree.set("Off", false);
    tree.set("Brewed", Value::date(-3187296000.0));          // 1900-01-01
    tree.set("Ready", Value::date(3124137600.0));            // 2100-01-01
    tree.set("Stamped", Value::date(725000000.123456));      // with microseconds
    tree.set("Image", QByteArray("\x00\x01\xfe\xff", 4));
    tree.set("Refs", Value::array({PropertyList::uid(0), PropertyList::uid(300)}));
    tree.set("Hops", Value::array({Value::dictionary({{"Amount", "1.050000"}}), Value::array()}));
    return tree;
}

int fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return fail(QStringLiteral("usage: write-plist FILE xml|binary | dump-plist FILE"));
    const QString mode = args[0];
    const QString path = args[1];
    QString error;

    if (mode == "write-plist") {
        const auto format = args.value(2) == "xml" ? PropertyList::Format::XML : PropertyList::Format::Binary;
        return PropertyList::writeFile(path, sampleTree(), format, &error) ? 0 : fail(error);
    }
    if (mode == "dump-plist") {
        const Value v = PropertyList::readFile(path, &error);
        if (v.isNull())
            return fail(error);
        std::printf("%s\n", QJsonDocument(QJsonArray{tagged(v)}).toJson(QJsonDocument::Compact).constData());
        return 0;
    }
    return fail(QStringLiteral("unknown mode ") + mode);
}
