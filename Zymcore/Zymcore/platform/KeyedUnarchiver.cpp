// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/KeyedUnarchiver.h"

#include "platform/BinaryPropertyListReader.h"
#include "platform/PropertyList.h"

#include <QHash>

#include <QSet>

#include <vector>

namespace
{

using Kind = BinaryPropertyListReader::Kind;

void setError(QString *error, const QString &message)
{
    // A null pointer means that the caller wants no message, as in the calls that only ask whether
    // something is malformed.
    if (error)
        *error = message;
}

// What each archived class decodes to.
enum class ClassKind { Dictionary, MutableDictionary, Array, MutableArray, Date, String, Data, Null, Other };

// Mutable and immutable text share one kind, as do both forms of data, while containers keep the
// difference because the decoded value carries it. NSNumber is absent: decodeEntry() reads numbers
// as plain entries, not as objects with a class.
ClassKind classKind(const QString &name)
{
    static const QHash<QString, ClassKind> kinds {
        { QStringLiteral("NSDictionary"), ClassKind::Dictionary },
        { QStringLiteral("NSMutableDictionary"), ClassKind::MutableDictionary },
        { QStringLiteral("NSArray"), ClassKind::Array },
        { QStringLiteral("NSMutableArray"), ClassKind::MutableArray },
        { QStringLiteral("NSDate"), ClassKind::Date },
        { QStringLiteral("NSString"), ClassKind::String },
        { QStringLiteral("NSMutableString"), ClassKind::String },
        { QStringLiteral("NSData"), ClassKind::Data },
        { QStringLiteral("NSMutableData"), ClassKind::Data },
        { QStringLiteral("NSNull"), ClassKind::Null },
    };
    // A name outside the table is Other. decodeEntry() refuses it inside a value;
    // unarchivedObject() needs it for the root.
    return kinds.value(name, ClassKind::Other);
}

// The archive's frame in a checked binary property list: the "$objects" array and the root's
// index in it. XML archives are turned into binary first (the reader walks binary only).
class Archive
{
public:
    // With Checks::WhenReached only the objects the reading reaches are checked (see
    // BinaryPropertyListReader); the decoder bounds its own walk, following references only
    // through "$objects" with its own checks of depth, cycles and size.
    bool open(const QByteArray &bytes, const KeyedUnarchiver::Limits &limits, QString *error,
        BinaryPropertyListReader::Checks checks = BinaryPropertyListReader::Checks::Whole)
    {
        QByteArray binary = bytes;
        if (!bytes.startsWith("bplist")) {
            QString message;
            const Value tree = PropertyList::read(bytes, &message);
            // A failed read leaves an empty binary, so the one test below covers both steps and
            // reports the message of whichever failed.
            binary = tree.isNull() ? QByteArray()
                                   : PropertyList::write(tree, PropertyList::Format::Binary, &message);
            if (binary.isEmpty()) {
                setError(error, QStringLiteral("The archive is not a property list: ") + message);
                return false;
            }
        }
        QString message;
        if (!reader.open(
                binary, PropertyList::kMaxDepth, PropertyList::kMaxExpandedValues, &message, checks)) {
            setError(error, QStringLiteral("The archive is not a property list: ") + message);
            return false;
        }
        // One past the last object number, which lookup() also gives for a missing key; it serves
        // as "not found" throughout.
        const quint64 none = reader.objectCount();
        const quint64 top = reader.top();
        // A missing key, a value of the wrong kind and a parent that was itself not found all give
        // none. Lookups can thus be chained and tested together afterwards.
        auto field = [&](quint64 dict, const char *key, Kind kind) {
            if (dict == none || reader.kind(dict) != Kind::Dictionary)
                return none;
            const quint64 found = reader.lookup(dict, QLatin1String(key));
            return found != none && reader.kind(found) == kind ? found : none;
        };
        const quint64 archiver = field(top, "$archiver", Kind::String);
        const quint64 version = field(top, "$version", Kind::Integer);
        const quint64 topEntries = field(top, "$top", Kind::Dictionary);
        objects = field(top, "$objects", Kind::Array);
        // The order matters: the table must be known to exist and to have an entry before its
        // first element is read as "$null".
        if (archiver == none || !reader.stringEquals(archiver, QLatin1String("NSKeyedArchiver"))
            || version == none || topEntries == none || objects == none || reader.count(objects) == 0
            || !reader.stringEquals(reader.element(objects, 0), QLatin1String("$null"))) {
            // When objects are checked as they are reached, a damaged one can make the lookups
            // above fail; its message names the real cause and goes first.
            if (!malformed(error))
                setError(error, QStringLiteral("The data is not a keyed archive."));
            return false;
        }
        // Tested before a Decoder is built, because that allocates several tables of this length.
        if (reader.count(objects) > quint64(limits.maxObjects)) {
            setError(error, QStringLiteral("The archive holds too many objects."));
            return false;
        }
        const quint64 rootRef = field(topEntries, "root", Kind::Uid);
        // UIDs count from 0, so a table of 4 entries allows 0 to 3. Root 0 is accepted here and
        // stands for a null root.
        if (rootRef == none || reader.uid(rootRef) >= reader.count(objects)) {
            setError(error, QStringLiteral("The archive has no valid root object."));
            return false;
        }
        root = reader.uid(rootRef);
        // The last lookups may have reached a damaged object too, so finding a root is not yet
        // success.
        return !malformed(error);
    }

    // Whether an object reached so far was malformed, which is then the error.
    bool malformed(QString *error) const
    {
        // The reader keeps the problem as a text instead of failing the call that met it, so it
        // has to be asked for after reading.
        if (reader.malformation().isEmpty())
            return false;
        setError(error, QStringLiteral("The archive is not a property list: ") + reader.malformation());
        return true;
    }

    BinaryPropertyListReader reader;
    // The reader's number of the "$objects" array.
    quint64 objects = 0;
    // A position within "$objects", not an object number of the reader; Decoder::entry() turns one
    // into the other.
    quint64 root = 0;
};

// Resolves "$objects" entries into values, each entry once: a shared entry gives the same value
// at every reference, a reference back to an entry still being decoded is a cycle.
class Decoder
{
public:
    // With a selection, only the selected entries are decoded.
    Decoder(const Archive &archive, const QStringList &allowed, const KeyedUnarchiver::Limits &limits,
        const KeyedUnarchiveSelection *selection = nullptr)
        : m_reader(archive.reader)
        , m_objects(archive.objects)
        , m_count(m_reader.count(m_objects))
        , m_allowed(allowed.begin(), allowed.end())
        , m_limits(limits)
        , m_selection(selection)
        , m_rootKeys(selection ? latin1(selection->rootKeys) : std::vector<QByteArray>())
        , m_nestedKeys(selection ? latin1(selection->nestedKeys) : std::vector<QByteArray>())
        , m_asciiKeys(ascii(selection))
        , m_state(m_count, Unseen)
        , m_decoded(m_count)
        , m_values(m_count, 0)
        , m_classKinds(m_count, -1)
    {
    }

    // Turns a position in "$objects" into the reader's object number. The index must be below
    // m_count, which open() assures for the root and reference() for the rest.
    quint64 entry(quint64 index) const { return m_reader.element(m_objects, index); }

    // The "$objects" index a UID object refers to; -1 (and an error) for anything else.
    qint64 reference(quint64 node)
    {
        if (m_reader.kind(node) != Kind::Uid) {
            fail(QStringLiteral("The archive holds a value where an object reference belongs."));
            return -1;
        }
        // Checked here because the index goes on to address m_state and the other tables, which
        // have m_count elements.
        if (m_reader.uid(node) >= m_count) {
            fail(QStringLiteral("The archive refers to an object that does not exist."));
            return -1;
        }
        return qint64(m_reader.uid(node));
    }

    // Decodes one table entry into out and puts the number of values it expands to, itself
    // included, into *values. An entry goes from Unseen to Active to Done. After a failure it
    // stays Active and out may be half filled, so the caller must give up the whole decoding.
    bool decode(quint64 index, int depth, Value &out, qint64 *values)
    {
        if (depth > m_limits.maxDepth)
            return fail(QStringLiteral("The archive is nested too deeply."));
        *values = 1;
        // Index 0 is nil by its position; its text "$null" must not come out as a string.
        if (index == 0) {
            out = Value();
            return true;
        }
        if (m_state[index] == Done) {
            *values = m_values[index];
            // The stored size was set above and counts again at this reference, so an archive that
            // shares heavily still runs into maxValues.
            if (m_decoded[index].isContainer()) {
                out = m_decoded[index]; // the same container at every reference
                return true;
            }
            // Only takes up the count that decodeEntry() adds to; the size already reported
            // stands.
            qint64 again = 1;
            return decodeEntry(entry(index), depth, out, &again); // a scalar reads as fast as it copies
        }
        // Still being decoded further up the call chain, so following the reference would not end.
        if (m_state[index] == Active)
            return fail(QStringLiteral("The archive contains a cycle."));
        m_state[index] = Active;
        qint64 total = 1;
        if (!decodeEntry(entry(index), depth, out, &total))
            return false;
        // The sums are capped at maxValues + 1, just enough to fail this test.
        if (total > m_limits.maxValues)
            return fail(QStringLiteral("The archive decodes to too many values."));
        m_state[index] = Done;
        // Scalars are not kept; a later reference decodes them afresh from the table.
        if (out.isContainer())
            m_decoded[index] = out;
        m_values[index] = total;
        *values = total;
        return true;
    }

    // The class description an object refers to under "$class", checked against the allowed
    // classes; its index in "$objects", or -1.
    qint64 classOf(quint64 node)
    {
        const quint64 classNode = m_reader.lookup(node, QLatin1String("$class"));
        if (classNode == m_reader.objectCount()) {
            fail(QStringLiteral("The archive holds an object without a class."));
            return -1;
        }
        const qint64 ref = reference(classNode);
        if (ref < 0)
            return -1;
        // A kind is stored only after the description passed the checks below, so a class shared
        // by many objects is checked and compared with the allowed names once.
        if (m_classKinds[size_t(ref)] >= 0)
            return ref;
        const quint64 descriptor = entry(quint64(ref));
        const quint64 none = m_reader.objectCount();
        // Looks into the entry only if it is a dictionary. A "$class" of UID 0 leads to the text
        // "$null" and therefore ends as an invalid description.
        const quint64 name = m_reader.kind(descriptor) == Kind::Dictionary
            ? m_reader.lookup(descriptor, QLatin1String("$classname"))
            : none;
        const quint64 chain = m_reader.kind(descriptor) == Kind::Dictionary
            ? m_reader.lookup(descriptor, QLatin1String("$classes"))
            : none;
        // The chain may be missing, but if present it must be an array, which classChain() relies
        // on when it counts the elements.
        if (name == none || m_reader.kind(name) != Kind::String
            || (chain != none && m_reader.kind(chain) != Kind::Array)) {
            fail(QStringLiteral("The archive holds an invalid class description."));
            return -1;
        }
        const QString className = m_reader.string(name);
        // The name under "$classname" decides; superclasses listed under "$classes" are not
        // consulted.
        if (!m_allowed.contains(className)) {
            // The name comes from the archive and may be of any length, hence the cut to 100
            // characters.
            fail(QStringLiteral("The archive holds an object of class \"%1\", which is not allowed here.")
                     .arg(className.left(100)));
            return -1;
        }
        m_classKinds[size_t(ref)] = int(classKind(className));
        return ref;
    }

    QString className(qint64 classIndex) const
    {
        // Takes an index that classOf() returned, which has made sure of a dictionary with a text
        // under "$classname".
        return m_reader.string(m_reader.lookup(entry(quint64(classIndex)), QLatin1String("$classname")));
    }

    QStringList classChain(qint64 classIndex) const
    {
        QStringList names;
        const quint64 chain = m_reader.lookup(entry(quint64(classIndex)), QLatin1String("$classes"));
        // An empty list is a usable answer: KeyedArchiver::Object reads it as the class followed
        // by NSObject.
        if (chain == m_reader.objectCount())
            return names;
        for (quint64 i = 0; i < m_reader.count(chain); ++i) {
            const quint64 name = m_reader.element(chain, i);
            if (m_reader.kind(name) == Kind::String)
                names.append(m_reader.string(name));
        }
        return names;
    }

    // A dictionary key: nearly always plain text in the table, read straight from it.
    bool decodeKey(quint64 node, int depth, QString &key, qint64 *total)
    {
        const qint64 index = reference(node);
        if (index < 0)
            return false;
        // Index 0 is left to the slower path although its entry is text: there it decodes to null
        // and is refused as a key, where this path would yield the key "$null".
        if (index > 0 && m_reader.kind(entry(quint64(index))) == Kind::String) {
            key = m_reader.string(entry(quint64(index)));
            *total = std::min(*total + 1, m_limits.maxValues + 1);
            return true;
        }
        // Reached by a key archived as a text object with a class, and by wrong keys, which need
        // the full decoding to be told apart.
        Value value;
        if (!decodeReference(node, depth, value, total))
            return false;
        if (!value.isString())
            return wrong(QStringLiteral("a dictionary key that is not text"));
        key = value.toString();
        return true;
    }

    // A referenced value, adding its size to total.
    bool decodeReference(quint64 node, int depth, Value &out, qint64 *total)
    {
        // On failure total is left as it was. On success the sum is capped at maxValues + 1, so
        // adding a large shared container again and again cannot overflow it.
        const qint64 index = reference(node);
        qint64 values = 0;
        if (index < 0 || !decode(quint64(index), depth, out, &values))
            return false;
        *total = std::min(*total + values, m_limits.maxValues + 1);
        return true;
    }

    QString error;

private:
    // Unseen has to be the first, though the constructor also names it when filling m_state.
    enum : unsigned char { Unseen, Active, Done };

    bool fail(const QString &message)
    {
        // The first message stays, being closest to the cause; failures reported later on the way
        // out do not replace it.
        if (error.isEmpty())
            error = message;
        return false;
    }

    bool wrong(const QString &what) { return fail(QStringLiteral("The archive holds %1.").arg(what)); }

    // Whether an entry of a dictionary at this depth is decoded (the root alone is at depth 0).
    bool selected(int depth, const QString &key) const
    {
        if (!m_selection)
            return true;
        if (depth == 0)
            return m_selection->rootKeys.contains(key);
        // The root is at depth 0 and its values at 1, so depth 2 is a dictionary inside a
        // container that the root holds, such as the dictionaries of a list under a root key. A
        // dictionary directly under a root key is at depth 1 and keeps its entries. Without nested
        // keys nothing is filtered here.
        if (depth == 2 && !m_selection->nestedKeys.isEmpty())
            return m_selection->nestedKeys.contains(key);
        return true;
    }

    // Whether the selection leaves out the entry under this key, told from the key's text in the
    // table without decoding it (most entries of a large dictionary are passed over). False when
    // the entry may be selected, or the key is not plain text and decodeKey() must look at it.
    bool leftOut(int depth, quint64 keyNode) const
    {
        const std::vector<QByteArray> *chosen = !m_selection || !m_asciiKeys ? nullptr
            : depth == 0                                                     ? &m_rootKeys
            : depth == 2 && !m_nestedKeys.empty()                            ? &m_nestedKeys
                                                                             : nullptr;
        // False means "not known to be left out": a bad reference is then met by decodeKey(),
        // which reports it.
        if (!chosen || m_reader.kind(keyNode) != Kind::Uid)
            return false;
        const quint64 index = m_reader.uid(keyNode);
        // The range test must come before entry(), and index 0 is nil, not text.
        if (index == 0 || index >= m_count || m_reader.kind(entry(index)) != Kind::String)
            return false;
        // An entry passed over this way has its value neither decoded nor counted towards
        // maxValues.
        for (const QByteArray &key : *chosen) {
            if (m_reader.stringEquals(entry(index), QLatin1String(key)))
                return false;
        }
        return true;
    }

    static std::vector<QByteArray> latin1(const QStringList &keys)
    {
        // Characters outside Latin-1 are lost in this conversion. That does no harm, as ascii()
        // then returns false and leftOut() does not use these texts.
        std::vector<QByteArray> texts;
        for (const QString &key : keys)
            texts.push_back(key.toLatin1());
        return texts;
    }

    // Keys of ASCII alone compare byte for byte with text in any of the table's encodings.
    static bool ascii(const KeyedUnarchiveSelection *selection)
    {
        // False turns the shortcut in leftOut() off; selected() alone then decides. One key beyond
        // ASCII in either list is enough for that.
        if (!selection)
            return false;
        for (const QStringList *keys : { &selection->rootKeys, &selection->nestedKeys })
            for (const QString &key : *keys)
                for (QChar c : key)
                    if (c.unicode() > 0x7f)
                        return false;
        return true;
    }

    // The field of an archived object, when it is of the given kind.
    quint64 field(quint64 node, const char *key, Kind kind) const
    {
        // A field of the wrong kind is treated like a missing one, so callers have a single case
        // to test.
        const quint64 found = m_reader.lookup(node, QLatin1String(key));
        return found != m_reader.objectCount() && m_reader.kind(found) == kind ? found
                                                                               : m_reader.objectCount();
    }

    bool decodeEntry(quint64 node, int depth, Value &out, qint64 *total)
    {
        // Plain scalars leave total alone, since the caller has already counted the entry itself
        // as 1.
        switch (m_reader.kind(node)) {
        case Kind::Bool:
        case Kind::Integer:
        case Kind::Real:
        case Kind::String:
        case Kind::Data:
        case Kind::Date:
            out = m_reader.toValue(node, nullptr);
            return true;
        case Kind::Dictionary:
            break;
        // An array or a UID standing directly in the table ends here; a proper archived array is a
        // dictionary with a class.
        default:
            return wrong(QStringLiteral("an object of no known kind"));
        }
        const qint64 classIndex = classOf(node);
        if (classIndex < 0)
            return false;
        const quint64 none = m_reader.objectCount();
        switch (ClassKind(m_classKinds[size_t(classIndex)])) {
        case ClassKind::Dictionary:
        case ClassKind::MutableDictionary: {
            const quint64 keys = field(node, "NS.keys", Kind::Array);
            const quint64 refs = field(node, "NS.objects", Kind::Array);
            // The loop uses one index for both arrays, so their lengths must agree before it
            // starts.
            if (keys == none || refs == none || m_reader.count(keys) != m_reader.count(refs))
                return wrong(QStringLiteral("a dictionary whose keys and objects do not pair up"));
            out = Value::dictionary(
                ClassKind(m_classKinds[size_t(classIndex)]) == ClassKind::MutableDictionary);
            // Filled in place: the map belongs to out, which decode() stores only after the last
            // entry succeeded.
            Value::Map &map = out.map();
            for (quint64 k = 0; k < m_reader.count(keys); ++k) {
                // The cheap test on the raw key comes first. What it cannot rule out is decoded,
                // and selected() then has the final word.
                if (leftOut(depth, m_reader.element(keys, k)))
                    continue;
                QString key;
                if (!decodeKey(m_reader.element(keys, k), depth + 1, key, total))
                    return false;
                if (!selected(depth, key))
                    continue;
                // Read in place; keys usually come sorted, so the end is the hint.
                auto entry = map.try_emplace(map.end(), key);
                // If a key occurs twice, try_emplace() returns the existing element and this
                // overwrites it, so the last value wins while both count towards total.
                if (!decodeReference(m_reader.element(refs, k), depth + 1, entry->second, total))
                    return false;
            }
            return true;
        }
        case ClassKind::Array:
        case ClassKind::MutableArray: {
            const quint64 refs = field(node, "NS.objects", Kind::Array);
            if (refs == none)
                return wrong(QStringLiteral("an array without its objects"));
            out = Value::array(ClassKind(m_classKinds[size_t(classIndex)]) == ClassKind::MutableArray);
            Value::Array &items = out.items();
            // Sized before any item is decoded, because each nested call writes through a
            // reference to its element, which growing the array would invalidate.
            items.resize(size_t(m_reader.count(refs)));
            for (quint64 k = 0; k < items.size(); ++k) {
                if (!decodeReference(m_reader.element(refs, k), depth + 1, items[k], total))
                    return false;
            }
            return true;
        }
        case ClassKind::Date: {
            // A whole number of seconds may be stored as an integer, so both kinds are tried.
            quint64 time = field(node, "NS.time", Kind::Real);
            if (time == none)
                time = field(node, "NS.time", Kind::Integer);
            if (time == none)
                return wrong(QStringLiteral("a date without its time"));
            out = Value::date(m_reader.real(time));
            return true;
        }
        // KeyedArchiver writes text as plain entries; this form, with the text inline under
        // "NS.string", is read as well and gives the same value.
        case ClassKind::String: {
            const quint64 text = field(node, "NS.string", Kind::String);
            if (text == none)
                return wrong(QStringLiteral("a text object without its text"));
            out = Value(m_reader.string(text));
            return true;
        }
        case ClassKind::Data: {
            const quint64 bytes = field(node, "NS.data", Kind::Data);
            if (bytes == none)
                return wrong(QStringLiteral("a data object without its bytes"));
            out = Value(m_reader.data(bytes));
            return true;
        }
        case ClassKind::Null:
            // NSNull and UID 0 both come out as null, so the difference between them does not
            // survive reading.
            out = Value();
            return true;
        case ClassKind::Other:
            break;
        }
        // The class was allowed by the caller, but there is no value it could become.
        return fail(QStringLiteral("The archive holds an object of class \"%1\" inside a value.")
                        .arg(className(classIndex).left(100)));
    }

    // A reference into the Archive, which must therefore outlive the Decoder.
    const BinaryPropertyListReader &m_reader;
    quint64 m_objects;
    quint64 m_count;
    QSet<QString> m_allowed;
    KeyedUnarchiver::Limits m_limits;
    // Not owned and may be null, meaning that everything is decoded.
    const KeyedUnarchiveSelection *m_selection;
    // The selection's keys as the table's plain text holds them.
    std::vector<QByteArray> m_rootKeys;
    std::vector<QByteArray> m_nestedKeys;
    // Whether the two lists above may be compared with the table's text.
    bool m_asciiKeys;
    // One state per "$objects" entry, like the tables that follow.
    std::vector<unsigned char> m_state;
    // Set for finished containers only, so that shared references get the same one.
    std::vector<Value> m_decoded;
    // The expanded size of each finished entry, added again at every reference.
    std::vector<qint64> m_values;
    std::vector<int> m_classKinds; // per class description: its ClassKind once checked
};

bool isValueClass(const QString &name)
{
    // NSNumber is named separately because classKind() has no entry for it, yet an object of that
    // class is still a value.
    return classKind(name) != ClassKind::Other || name == QLatin1String("NSNumber");
}

} // namespace

// The names in the classKind() table and NSNumber. A class added to that table has to be added
// here too if callers using this list are to accept it.
QStringList KeyedUnarchiver::valueClasses()
{
    return { QStringLiteral("NSArray"), QStringLiteral("NSMutableArray"), QStringLiteral("NSDictionary"),
        QStringLiteral("NSMutableDictionary"), QStringLiteral("NSString"), QStringLiteral("NSMutableString"),
        QStringLiteral("NSNumber"), QStringLiteral("NSDate"), QStringLiteral("NSData"),
        QStringLiteral("NSMutableData"), QStringLiteral("NSNull") };
}

namespace
{

bool decodeRoot(const QByteArray &bytes, const QStringList &allowedClasses, QString *error,
    const KeyedUnarchiver::Limits &limits, const KeyedUnarchiveSelection *selection, Value &result)
{
    // A selection reads a few parts of the archive: only what it reaches is checked.
    Archive archive;
    if (!archive.open(bytes, limits, error,
            selection ? BinaryPropertyListReader::Checks::WhenReached
                      : BinaryPropertyListReader::Checks::Whole))
        return false;
    Decoder decoder(archive, allowedClasses, limits, selection);
    qint64 values = 0;
    const bool decoded = decoder.decode(archive.root, 0, result, &values);
    // Malformation is tested even after a successful decoding, as the reader may have met a
    // damaged object without making the decoder fail.
    if (!decoded || archive.malformed(nullptr)) {
        if (!archive.malformed(error)) // a malformed object is the cause of what followed
            setError(error, decoder.error);
        // A failed decoding can leave a partly filled container, which must not reach the caller.
        result = Value();
        return false;
    }
    return true;
}

} // namespace

Value KeyedUnarchiver::unarchivedValue(
    const QByteArray &bytes, const QStringList &allowedClasses, QString *error, const Limits &limits)
{
    Value result;
    // The returned flag can be ignored, as a failure leaves result null. A null root gives null
    // too; only a failure sets the message.
    decodeRoot(bytes, allowedClasses, error, limits, nullptr, result);
    return result;
}

Value KeyedUnarchiver::unarchivedEntries(const QByteArray &bytes, const KeyedUnarchiveSelection &selection,
    const QStringList &allowedClasses, QString *error, const Limits &limits)
{
    Value root;
    // Selected keys that the archive lacks are simply absent from the result and cause no error.
    if (!decodeRoot(bytes, allowedClasses, error, limits, &selection, root))
        return Value();
    if (!root.isDictionary()) {
        setError(error, QStringLiteral("The archive's root is not a dictionary."));
        return Value();
    }
    return root;
}

std::optional<KeyedArchiver::Object> KeyedUnarchiver::unarchivedObject(
    const QByteArray &bytes, const QStringList &allowedClasses, QString *error, const Limits &limits)
{
    Archive archive;
    if (!archive.open(bytes, limits, error))
        return std::nullopt;
    const BinaryPropertyListReader &reader = archive.reader;
    Decoder decoder(archive, allowedClasses, limits);
    // The root is read here and not through decode(), which would refuse its class as one that is
    // no value.
    const quint64 node = decoder.entry(archive.root);
    if (archive.root == 0 || reader.kind(node) != Kind::Dictionary) {
        setError(error, QStringLiteral("The archive's root is not an object."));
        return std::nullopt;
    }
    // The allowed names must include the object's own class as well as the classes its fields use.
    const qint64 classIndex = decoder.classOf(node);
    if (classIndex < 0) {
        setError(error, decoder.error);
        return std::nullopt;
    }
    KeyedArchiver::Object object;
    object.className = decoder.className(classIndex);
    // Keeps the two entry points apart: an archived dictionary belongs to unarchivedValue(), even
    // if its class is allowed here.
    if (isValueClass(object.className)) {
        setError(error, QStringLiteral("The archive's root is a value, not an object."));
        return std::nullopt;
    }
    object.classes = decoder.classChain(classIndex);
    // Starts at 1 for the object itself.
    qint64 total = 1;
    for (quint64 i = 0; i < reader.count(node); ++i) {
        const quint64 keyNode = reader.key(node, i);
        const quint64 valueNode = reader.value(node, i);
        if (reader.kind(keyNode) != Kind::String) {
            setError(error, QStringLiteral("The archived object has a key that is not text."));
            return std::nullopt;
        }
        const QString archiveKey = reader.string(keyNode);
        // "$$key" is the caller's "$key"; other "$" keys ("$class") belong to the archiver.
        if (archiveKey.startsWith(QLatin1Char('$')) && !archiveKey.startsWith(QLatin1String("$$")))
            continue;
        // Undoes the escape of encodeObject(): "$$x" becomes "$x" again, while a plain "x" is kept
        // as it is.
        const QString key = archiveKey.startsWith(QLatin1Char('$')) ? archiveKey.mid(1) : archiveKey;
        Value value;
        switch (reader.kind(valueNode)) {
        case Kind::Uid: {
            qint64 values = 0;
            // A field that refers back to the root is refused even though the root is not marked
            // Active: its class is Other, which decodeEntry() does not accept.
            if (!decoder.decodeReference(valueNode, 1, value, &values)) {
                setError(error, decoder.error);
                return std::nullopt;
            }
            // Each reference is bounded on its own by decode(); this sum bounds them together.
            total += values;
            if (total > limits.maxValues) {
                setError(error, QStringLiteral("The archive decodes to too many values."));
                return std::nullopt;
            }
            break;
        }
        case Kind::Bool:
        case Kind::Integer:
        case Kind::Real:
        case Kind::String:
        case Kind::Data:
            value = reader.toValue(valueNode, nullptr);
            break;
        // Arrays, dictionaries and dates are not taken inline; the archiver stores them behind a
        // reference.
        default:
            setError(
                error, QStringLiteral("The archived object's field \"%1\" holds an invalid value.").arg(key));
            return std::nullopt;
        }
        // A null field is left out, so {"a": null} written by encodeObject() as UID 0 reads back
        // without "a".
        if (!value.isNull())
            object.fields.set(key, value);
    }
    return object;
}
