// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/beerxml/BRWBeerXMLSource.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace
{

// Windows-1252 at 0x80 to 0x9F; the five holes keep their C1 code points, as ISO-8859-1 has them.
constexpr char16_t kWindows1252High[32] = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D,
    0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };

QString fromWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        const unsigned char c = static_cast<unsigned char>(byte);
        *out++ = (c >= 0x80 && c < 0xA0) ? QChar(kWindows1252High[c - 0x80]) : QChar(c);
    }
    return text;
}

// The whole text as UTF-8, or nothing when the bytes are not valid UTF-8.
std::optional<QString> fromStrictUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// UTF-8 when the bytes are valid UTF-8, else the Latin-1 family (decoded only then).
QString fromUtf8OrWindows1252(const QByteArray &bytes)
{
    std::optional<QString> text = fromStrictUtf8(bytes);
    return text ? *std::move(text) : fromWindows1252(bytes);
}

QString declaredEncoding(const QByteArray &bytes)
{
    static const QRegularExpression declaration(
        QStringLiteral(R"(^\s*<\?xml[^>]*?encoding\s*=\s*["']([A-Za-z0-9._:-]+)["'])"));
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(bytes.left(256)));
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

bool isLatinFamily(const QString &name)
{
    static const QStringList names { "iso-8859-1", "iso8859-1", "latin1", "latin-1", "l1", "iso_8859-1",
        "windows-1252", "cp1252", "us-ascii", "ascii", "iso-8859-15", "latin-9" };
    return names.contains(name);
}

// A declared encoding of one byte a character: anything but UTF-8 and the UTF-16 and UTF-32 forms
// (whose ASCII letters come with zero bytes, which are valid UTF-8 too).
bool isSingleByte(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const char *wide : { "utf", "ucs" })
        if (name.startsWith(QLatin1String(wide)))
            return false;
    return true;
}

bool hasMultiByteSequence(const QByteArray &bytes)
{
    return std::any_of(
        bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Walks the prolog: the declaration, comments, processing instructions and the document type
// declaration (with its internal subset), up to the first element's "<" or other text, whose
// position it returns. Everything but the document type goes to kept, when given. Each
// declaration is searched for "[" only up to its own ">", so the scan stays linear however many
// declarations the file holds.
qsizetype walkProlog(const QString &text, QString *kept = nullptr)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    const QStringView view(text);
    const auto keep = [&](qsizetype from, qsizetype to) {
        if (kept)
            kept->append(view.mid(from, to - from));
    };
    while (i < n) {
        if (text[i].isSpace()) {
            keep(i, i + 1);
            ++i;
            continue;
        }
        if (text[i] != QLatin1Char('<'))
            return i;
        const qsizetype from = i;
        if (view.mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype end = text.indexOf(QLatin1String("-->"), i + 4);
            i = end < 0 ? n : end + 3;
            keep(from, i);
        } else if (view.mid(i, 2) == QLatin1String("<?")) {
            const qsizetype end = text.indexOf(QLatin1String("?>"), i + 2);
            i = end < 0 ? n : end + 2;
            keep(from, i);
        } else if (view.mid(i, 2) == QLatin1String("<!")) {
            qsizetype close = text.indexOf(QLatin1Char('>'), i);
            const qsizetype subset = view.mid(i, (close < 0 ? n : close) - i).indexOf(QLatin1Char('['));
            if (subset >= 0) {
                const qsizetype subsetEnd = text.indexOf(QLatin1Char(']'), i + subset);
                close = subsetEnd < 0 ? -1 : text.indexOf(QLatin1Char('>'), subsetEnd);
            }
            i = close < 0 ? n : close + 1;
        } else {
            return i;
        }
    }
    return n;
}

bool isNameByte(unsigned char c, bool first)
{
    if (c >= 0x80 || c == '_' || c == ':' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return true;
    return !first && ((c >= '0' && c <= '9') || c == '-' || c == '.');
}

// Length of the character or entity reference at i ("&...;"), or 0 when "&" starts none.
qsizetype referenceLength(const QByteArray &text, qsizetype i)
{
    const qsizetype n = text.size();
    qsizetype j = i + 1;
    if (j < n && text[j] == '#') {
        ++j;
        const bool hex = j < n && text[j] == 'x';
        if (hex)
            ++j;
        const qsizetype digits = j;
        while (j < n
            && (hex ? std::isxdigit(static_cast<unsigned char>(text[j]))
                    : std::isdigit(static_cast<unsigned char>(text[j]))))
            ++j;
        return j > digits && j < n && text[j] == ';' ? j - i + 1 : 0;
    }
    if (j >= n || !isNameByte(static_cast<unsigned char>(text[j]), true))
        return 0;
    while (j < n && j - i < 256 && isNameByte(static_cast<unsigned char>(text[j]), false))
        ++j;
    return j < n && text[j] == ';' ? j - i + 1 : 0;
}

} // namespace

QString BRWBeerXMLSource::decode(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return fromUtf8OrWindows1252(bytes.mid(3));
    if (auto bom = QStringConverter::encodingForData(bytes); bom && *bom != QStringConverter::Utf8) {
        QStringDecoder decoder(*bom);
        return decoder.decode(bytes);
    }
    const QString declared = declaredEncoding(bytes);
    // Programs that declare a single-byte encoding often write UTF-8 all the same. Text in a
    // single-byte encoding is almost never valid UTF-8 once it holds a letter beyond ASCII, so
    // bytes that are valid UTF-8 with such letters are read as UTF-8, whatever the declaration.
    if (isSingleByte(declared) && hasMultiByteSequence(bytes)) {
        if (auto text = fromStrictUtf8(bytes))
            return *text;
    }
    if (isLatinFamily(declared))
        return fromWindows1252(bytes);
    if (!declared.isEmpty() && declared != QLatin1String("utf-8") && declared != QLatin1String("utf8")) {
        QStringDecoder decoder(declared.toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    // Declared UTF-8 or undeclared: UTF-8 when it is valid, else the Latin-1 family.
    return fromUtf8OrWindows1252(bytes);
}

namespace
{

// The general entities the prolog declares with their text (parameter and external entities are
// not taken: the parser leaves their references without text, as it always did).
QHash<QByteArray, QByteArray> declaredEntities(const QString &prolog)
{
    QHash<QByteArray, QByteArray> entities;
    if (!prolog.contains(QLatin1String("<!ENTITY")))
        return entities;
    static const QRegularExpression declaration(QStringLiteral(
        R"re(<!ENTITY\s+([\p{L}_:][-\p{L}\p{N}\p{M}._:\x{B7}]*)\s+(?:"([^"]*)"|'([^']*)')\s*>)re"));
    for (auto it = declaration.globalMatch(prolog); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QByteArray name = match.captured(1).toUtf8();
        // The first declaration of a name holds.
        if (!entities.contains(name))
            entities.insert(
                name, (match.capturedLength(2) > 0 ? match.captured(2) : match.captured(3)).toUtf8());
    }
    return entities;
}

// An entity or a document type declared with a SYSTEM or PUBLIC identifier lives outside the file.
bool refersToExternalEntities(const QString &prolog)
{
    if (!prolog.contains(QLatin1String("SYSTEM")) && !prolog.contains(QLatin1String("PUBLIC")))
        return false;
    static const QRegularExpression external(
        QStringLiteral(R"re(<!(?:ENTITY\s+(?:%\s+)?[^\s>]+|DOCTYPE\s+[^\s>\[]+)\s+(?:SYSTEM|PUBLIC)\s)re"));
    return external.match(prolog).hasMatch();
}

struct Expansion {
    const QHash<QByteArray, QByteArray> *entities = nullptr;
    qsizetype budget = BRWBeerXMLSource::kMaximumEntityText;
    bool tooFar = false;
};

void escapeInto(QByteArray &out, const QByteArray &text, Expansion *expansion, int depth)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto copyThrough = [&](const char *end, qsizetype from) {
        const qsizetype at = text.indexOf(end, from);
        const qsizetype stop = at < 0 ? n : at + qsizetype(qstrlen(end));
        out.append(text.constData() + i, stop - i);
        i = stop;
    };
    const auto opensWith = [&](std::string_view opening) {
        return std::string_view(text.constData() + i, size_t(n - i)).substr(0, opening.size()) == opening;
    };
    while (i < n && !(expansion && expansion->tooFar)) {
        // The text up to the next reference, comment, CDATA section, processing instruction or
        // declaration goes as it stands, in one piece, the plain tags among it too.
        qsizetype stop = i;
        for (;;) {
            const size_t found
                = std::string_view(text.constData() + stop, size_t(n - stop)).find_first_of("<&");
            if (found == std::string_view::npos) {
                stop = n;
                break;
            }
            stop += qsizetype(found);
            if (text[stop] == '&' || (stop + 1 < n && (text[stop + 1] == '!' || text[stop + 1] == '?')))
                break;
            ++stop;
        }
        out.append(text.constData() + i, stop - i);
        i = stop;
        if (i == n)
            break;
        const char c = text[i];
        if (c == '<') {
            if (opensWith("<!--")) {
                copyThrough("-->", i + 4);
                continue;
            }
            if (opensWith("<![CDATA[")) {
                copyThrough("]]>", i + 9);
                continue;
            }
            if (opensWith("<?")) {
                copyThrough("?>", i + 2);
                continue;
            }
        } else if (c == '&') {
            const qsizetype length = referenceLength(text, i);
            if (length == 0) {
                out.append("&#38;");
                ++i;
                continue;
            }
            // The predefined entities as character references: the parser drops an entity
            // reference met after any earlier fault of the file, but never a character reference.
            const QByteArray reference = text.mid(i, length);
            static const std::pair<const char *, const char *> predefined[] = { { "&amp;", "&#38;" },
                { "&lt;", "&#60;" }, { "&gt;", "&#62;" }, { "&apos;", "&#39;" }, { "&quot;", "&#34;" } };
            bool replaced = false;
            for (const auto &[name, character] : predefined) {
                if (reference == name) {
                    out.append(character);
                    replaced = true;
                }
            }
            const QByteArray name = reference.mid(1, reference.size() - 2);
            if (!replaced && expansion && expansion->entities->contains(name)) {
                const QByteArray &value = *expansion->entities->constFind(name);
                expansion->budget -= value.size();
                if (depth >= BRWBeerXMLSource::kMaximumEntityDepth || expansion->budget < 0) {
                    expansion->tooFar = true;
                    return;
                }
                escapeInto(out, value, expansion, depth + 1);
                replaced = true;
            }
            if (!replaced)
                out.append(reference);
            i += length;
            continue;
        }
        out.append(c);
        ++i;
    }
}

// The text opened a RECIPES element and stops inside it (or inside a tag after it): a file cut short.
bool endsInsideRecipes(const QString &body)
{
    qsizetype end = body.size();
    while (end > 0 && body[end - 1].isSpace())
        --end;
    const QStringView text = QStringView(body).left(end);
    // Whether a RECIPES element opens at or after from. Looked for forwards from the last closing,
    // which is near the end of a whole file, never backwards through all of it.
    const auto opensFrom = [&text](qsizetype from) {
        const QLatin1String opening("<RECIPES");
        for (qsizetype at = text.indexOf(opening, from); at >= 0; at = text.indexOf(opening, at + 1)) {
            const qsizetype next = at + opening.size();
            if (next < text.size() && (text[next] == QLatin1Char('>') || text[next] == QLatin1Char(' ')))
                return true;
        }
        return false;
    };
    if (text.isEmpty())
        return false;
    if (text.back() != QLatin1Char('>'))
        return opensFrom(0);
    return opensFrom(std::max<qsizetype>(text.lastIndexOf(QLatin1String("</RECIPES")), 0));
}

// Whether the last RECIPE the text opens is never closed. Its name and first records may be
// whole, but whatever followed the cut (hops, steps, notes) is missing from it.
bool lastRecipeIsOpen(const QString &body)
{
    const QStringView text(body);
    const qsizetype opened
        = std::max(text.lastIndexOf(QLatin1String("<RECIPE>")), text.lastIndexOf(QLatin1String("<RECIPE ")));
    if (opened < 0)
        return false;
    const qsizetype closed = std::max(
        text.lastIndexOf(QLatin1String("</RECIPE>")), text.lastIndexOf(QLatin1String("</RECIPE ")));
    return closed < opened;
}

} // namespace

QByteArray BRWBeerXMLSource::escapeBareAmpersands(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 64);
    escapeInto(out, text, nullptr, 0);
    return out;
}

BRWBeerXMLSource::Prepared BRWBeerXMLSource::prepare(const QByteArray &bytes)
{
    Prepared prepared;
    QString text = decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // The declaration now says what the text is.
    static const QRegularExpression declaration(QStringLiteral(R"(^\s*<\?xml[^>]*\?>)"));
    text.replace(declaration, QString());
    // The parser is given the prolog without its document type: the entities declared there are
    // expanded here, and its other declarations give nothing the reader reads, while a list of
    // attributes declared with defaults would give every element of a name those attributes, each
    // checked against the others wherever such an element stands (20,000 defaults for a
    // fermentable made each fermentable cost 0.4 s).
    QString parsedProlog;
    const qsizetype start = walkProlog(text, &parsedProlog);
    const QString prolog = text.left(start);
    const QString body = text.mid(start);
    prepared.endsEarly = endsInsideRecipes(body);
    prepared.endsInsideRecipe = prepared.endsEarly && lastRecipeIsOpen(body);

    const QHash<QByteArray, QByteArray> entities = declaredEntities(prolog);
    prepared.refersToExternalEntities = refersToExternalEntities(prolog);
    Expansion expansion;
    expansion.entities = &entities;
    QByteArray out = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")
        + escapeBareAmpersands(parsedProlog.toUtf8());
    out += '<';
    out += kWrapper;
    out += '>';
    const QByteArray utf8 = body.toUtf8();
    out.reserve(out.size() + utf8.size() + utf8.size() / 64);
    escapeInto(out, utf8, &expansion, 0);
    if (expansion.tooFar) {
        prepared.problem = QStringLiteral("the file uses entities that expand too far");
        return prepared;
    }
    out += "</";
    out += kWrapper;
    out += '>';
    prepared.bytes = out;
    return prepared;
}

BRWBeerXMLSource::Shape BRWBeerXMLSource::shapeOf(const QByteArray &prepared)
{
    Shape shape;
    const char *p = prepared.constData();
    const char *const end = p + prepared.size();
    const auto skipPast = [&](const char *from, std::string_view terminator) {
        const std::string_view rest(from, size_t(end - from));
        const size_t at = rest.find(terminator);
        return at == std::string_view::npos ? end : from + at + terminator.size();
    };
    const auto startsWith = [&](const char *at, std::string_view text) {
        return std::string_view(at, size_t(end - at)).substr(0, text.size()) == text;
    };
    int depth = 0;
    while (p < end) {
        const char c = *p;
        if (c == '&') {
            ++shape.references;
            ++p;
            continue;
        }
        if (c != '<') {
            ++p;
            continue;
        }
        const unsigned char next = p + 1 < end ? static_cast<unsigned char>(p[1]) : 0;
        if (startsWith(p, "<!--")) {
            p = skipPast(p + 4, "-->");
        } else if (startsWith(p, "<![CDATA[")) {
            p = skipPast(p + 9, "]]>");
        } else if (next == '?') {
            p = skipPast(p + 2, "?>");
        } else if (next == '!') {
            p = skipPast(p + 2, ">");
        } else if (next == '/') {
            depth = std::max(depth - 1, 0);
            p = skipPast(p + 2, ">");
        } else if (std::isalpha(next) || next == '_' || next == ':' || next >= 0x80) {
            ++shape.elements;
            // The tag ends at the first ">" outside a quoted attribute value.
            char quote = 0;
            const char *q = p + 1;
            for (; q < end; ++q) {
                if (quote) {
                    if (*q == quote)
                        quote = 0;
                } else if (*q == '"' || *q == '\'') {
                    quote = *q;
                } else if (*q == '>') {
                    break;
                }
            }
            if (q < end && q[-1] != '/')
                shape.depth = std::max(shape.depth, ++depth);
            p = q < end ? q + 1 : end;
        } else {
            ++p;
        }
    }
    return shape;
}

bool BRWBeerXMLSource::isAsciiCompatible(const QByteArray &bytes)
{
    if (const auto bom = QStringConverter::encodingForData(bytes))
        return *bom == QStringConverter::Utf8;
    const QString declared = declaredEncoding(bytes);
    return !declared.contains(QLatin1String("16")) && !declared.contains(QLatin1String("32"))
        && !declared.contains(QLatin1String("ucs"));
}
