// SPDX-License-Identifier: GPL-3.0-or-later
// A small command-line tool for the script tests: it writes property lists and keyed archives
// with our writers and dumps what our readers make of files written by an independent one
// (python3's plistlib), so each side checks the other.
//
//   zymora_platform_file_tool write-plist FILE xml|binary    a sample tree of every value kind
//   zymora_platform_file_tool dump-plist FILE                 our reading, as tagged JSON
//   zymora_platform_file_tool write-archive FILE [xml]        the sample tree as a keyed archive
//   zymora_platform_file_tool write-message FILE TAG [TEXT]   an "MTMessage" archive
//   zymora_platform_file_tool dump-archive FILE               the unarchived value tree
//   zymora_platform_file_tool dump-message FILE               the unarchived "MTMessage"
//
// The tagged JSON form: dictionaries {"dict": {...}}, arrays as lists, text as strings, integers
// as numbers, booleans as booleans, {"real": x}, {"date": seconds since 2001}, {"data": hex},
// {"uid": n}, null as null.
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/PropertyList.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace
{

QJsonValue tagged(const Value &v)
{
    if (PropertyList::isUid(v))
        return QJsonObject { { "uid", PropertyList::uidValue(v) } };
    switch (v.type()) {
    case Value::Type::Null:
        return QJsonValue::Null;
    case Value::Type::Bool:
        return v.boolValue();
    case Value::Type::Integer:
        return qint64(v.longLongValue());
    case Value::Type::Real:
        return QJsonObject { { "real", v.doubleValue() } };
    case Value::Type::String:
        return v.toString();
    case Value::Type::Date:
        return QJsonObject { { "date", v.dateValue() } };
    case Value::Type::Data:
        return QJsonObject { { "data", QString::fromLatin1(v.toData().toHex()) } };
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
        return QJsonObject { { "dict", object } };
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
    tree.set("Brewed", Value::date(-3187296000.0)); // 1900-01-01
    tree.set("Ready", Value::date(3124137600.0)); // 2100-01-01
    tree.set("Stamped", Value::date(725000000.123456)); // with microseconds
    tree.set("Image", QByteArray("\x00\x01\xfe\xff", 4));
    tree.set("Refs", Value::array({ PropertyList::uid(0), PropertyList::uid(300) }));
    tree.set("Hops", Value::array({ Value::dictionary({ { "Amount", "1.050000" } }), Value::array() }));
    return tree;
}

// The sample as the archive carries it: no UIDs (they are the archive's own), a frozen array and
// dictionary beside the mutable ones, and a gap in an array.
Value sampleArchiveTree()
{
    Value tree = sampleTree();
    tree.remove("Refs");
    Value frozen = Value::array(false);
    frozen.append("fixed");
    frozen.append(Value::dictionary(false));
    tree.set("Frozen", frozen);
    tree.set("Gaps", Value::array({ 1, Value(), "three" }));
    return tree;
}

bool writeBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile file(path);
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        if (error->isEmpty())
            *error = QStringLiteral("could not write ") + path;
        return false;
    }
    return true;
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int print(const QJsonValue &value)
{
    std::printf("%s\n", QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact).constData());
    return 0;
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
        return fail(QStringLiteral(
            "usage: write-plist|dump-plist|write-archive|write-message|dump-archive|dump-message FILE ..."));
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
        return print(tagged(v));
    }
    if (mode == "write-archive") {
        const auto format = args.value(2) == "xml" ? PropertyList::Format::XML : PropertyList::Format::Binary;
        return writeBytes(path, KeyedArchiver::archivedData(sampleArchiveTree(), format, &error), &error)
            ? 0
            : fail(error);
    }
    if (mode == "write-message") {
        KeyedArchiver::Object message { QStringLiteral("MTMessage"), {}, Value::dictionary() };
        message.fields.set("tag", args.value(2).toInt());
        message.fields.set("dataContent", args.size() > 3 ? Value(args[3].toUtf8()) : Value());
        return writeBytes(
                   path, KeyedArchiver::archivedData(message, PropertyList::Format::Binary, &error), &error)
            ? 0
            : fail(error);
    }
    if (mode == "dump-archive") {
        const Value v
            = KeyedUnarchiver::unarchivedValue(readBytes(path), KeyedUnarchiver::valueClasses(), &error);
        return error.isEmpty() ? print(tagged(v)) : fail(error);
    }
    if (mode == "dump-message") {
        const auto message
            = KeyedUnarchiver::unarchivedObject(readBytes(path), { QStringLiteral("MTMessage") }, &error);
        if (!message)
            return fail(error);
        return print(QJsonObject { { "class", message->className },
            { "classes", QJsonArray::fromStringList(message->classes) },
            { "fields", tagged(message->fields) } });
    }
    return fail(QStringLiteral("unknown mode ") + mode);
}
