// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWStyles.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/NameOrder.h"
#include "platform/UserDefaults.h"
#include "store/BRWStoreSeams.h"
#include "store/ShippedResource.h"

#include <algorithm>

// Loads the style sets on demand and answers lookups, sorted lists and closest-name searches from
// them. Instance queries go through stylesOf(), which loads the set if needed and then reads it
// from m_data under the mutex; the searching and sorting happen after the lock is released. The
// static methods use no loaded data. Set indexes are normalized before they choose a resource or a
// key, so 7 and 1 share one loaded set.
const QString BRWPreferredStyleGuidelinesKey = QStringLiteral("PreferredStyleGuidelines");

namespace
{

// Every index but 0 is the second set.
int normalized(int guidelines)
{
    return guidelines == 0 ? 0 : 1;
}

QString resourceFor(int guidelines)
{
    return normalized(guidelines) == 0 ? QStringLiteral("BJCPStyles-2008")
                                       : QStringLiteral("BJCPStyles-2015");
}

// m_data is keyed by text, "0" or "1"; data given to setData() has to use the same keys to be
// found.
QString dataKey(int guidelines)
{
    return QString::number(normalized(guidelines));
}

struct CategoryKey {
    long long number = 0;
    QString rest;
};

// Splits a category into its leading digits and the remainder, so that "21A" gives 21 and "A". A
// category with no leading digit gets number 0 and sorts ahead of the numbered ones from 1 up.
CategoryKey categoryKey(const Value &style)
{
    const QString category = style[BRWRecordKeys::Category].toString();
    CategoryKey key;
    qsizetype i = 0;
    while (i < category.size() && category[i] >= u'0' && category[i] <= u'9') {
        // Once the number reaches 1000000000 further digits are skipped but still consumed, so a
        // long run of digits cannot overflow and never ends up in the rest.
        if (key.number < 1000000000LL)
            key.number = key.number * 10 + (category[i].unicode() - u'0');
        ++i;
    }
    key.rest = category.mid(i);
    return key;
}

} // namespace

BRWStyles &BRWStyles::sharedInstance()
{
    static BRWStyles instance;
    return instance;
}

// Without a stored choice the second set is preferred. A stored 2 or more becomes 1; a negative
// value is returned as it is, and normalized() takes it for the second set.
int BRWStyles::userPreferredStyleGuidelines()
{
    const Value stored = UserDefaults::standard().object(BRWPreferredStyleGuidelinesKey);
    if (stored.isNull())
        return 1;
    const int value = stored.intValue();
    return value >= 2 ? 1 : value;
}

QString BRWStyles::titleForStyleGuidelines(int guidelines)
{
    return guidelines == 0 ? QStringLiteral("BJCP 2008") : QStringLiteral("BJCP 2015");
}

Value BRWStyles::allTitlesForStyleGuidelines()
{
    return Value::array({ titleForStyleGuidelines(0), titleForStyleGuidelines(1) });
}

QString BRWStyles::fullNameForStyle(const Value &style)
{
    const QString category = style[BRWRecordKeys::Category].toString();
    const QString name = style[BRWRecordKeys::Name].toString();
    if (category.isEmpty())
        return name;
    return category + QStringLiteral(" - ") + name;
}

Value BRWStyles::noChosenStyle()
{
    Value style = Value::dictionary({
        { BRWRecordKeys::UUID, QString() },
        { BRWRecordKeys::Name, BRWStoreSeams::localizedString(QStringLiteral("No Style Chosen")) },
        { BRWRecordKeys::Category, QString() },
        { BRWRecordKeys::Type, QStringLiteral(" None") },
    });
    // The ranges are text like those of a loaded style, so "0" and not a number.
    for (const QString &key : { BRWRecordKeys::CarbonationVolumes, BRWRecordKeys::MinOG, BRWRecordKeys::MaxOG,
             BRWRecordKeys::MinFG, BRWRecordKeys::MaxFG, BRWRecordKeys::MinIBU, BRWRecordKeys::MaxIBU,
             BRWRecordKeys::MinColor, BRWRecordKeys::MaxColor, BRWRecordKeys::MinABV, BRWRecordKeys::MaxABV })
        style.set(key, QStringLiteral("0"));
    // Locked only after the ranges are set, since set() has to change the record.
    style.setMutable(false);
    return style;
}

long long BRWStyles::indexOfMostSimilarObjectToString(
    const QString &text, const Value &array, const QString &key)
{
    if (!array.isArray())
        return NotFound;
    long long best = -1;
    // Starts below a score of 0, so even an array where nothing resembles the text yields its
    // first element and not -1.
    double bestScore = -1.0;
    const int count = array.size();
    for (int i = 0; i < count; ++i) {
        const Value element = array[i];
        const QString compared = key.isEmpty() ? element.toString() : element[key].toString();
        double score = BRWStoreSeams::similarity(text, compared);
        // An exact name is lifted to 1.1, above a near one at 1.0: scores 0.4, 1.0 and 1.1 choose
        // index 2. The strict comparison below keeps the earlier of two equal scores.
        if (score > 0.99 && compared == text)
            score = 1.1;
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

void BRWStyles::loadIfNecessaryForGuidelines(int guidelines)
{
    const QString key = dataKey(guidelines);
    {
        QMutexLocker lock(&m_mutex);
        if (m_data[key].isArray())
            return;
    }
    // Read outside the lock; a second reader racing here only reads the same file twice.
    const Value styles = ShippedResource::readDictionary(resourceFor(guidelines))["Styles"];
    // A failed read stores nothing, so the next call tries the resource again.
    if (!styles.isArray())
        return;
    // Checked again under the lock, because another thread may have stored the set during the
    // read; the one already there is kept.
    QMutexLocker lock(&m_mutex);
    if (!m_data[key].isArray())
        m_data.set(key, styles);
}

Value BRWStyles::stylesOf(int guidelines)
{
    // Must run before the lock is taken here: it locks the same mutex, which is not recursive, and
    // would deadlock. The result is not an array when the set could not be loaded, so callers
    // check for that.
    loadIfNecessaryForGuidelines(guidelines);
    QMutexLocker lock(&m_mutex);
    return m_data[dataKey(guidelines)];
}

// Compares exactly, case included, and returns the first match or null. The isString() test keeps
// a record without a text name from matching an empty one.
Value BRWStyles::styleWithName(const QString &name, int guidelines)
{
    const Value styles = stylesOf(guidelines);
    for (const Value &style : styles.isArray() ? styles.items() : Value::Array())
        if (style[BRWRecordKeys::Name].isString() && style[BRWRecordKeys::Name].toString() == name)
            return style;
    return {};
}

Value BRWStyles::styleWithUUID(const QString &uuid, int guidelines)
{
    const Value styles = stylesOf(guidelines);
    for (const Value &style : styles.isArray() ? styles.items() : Value::Array())
        if (style[BRWRecordKeys::UUID].isString() && style[BRWRecordKeys::UUID].toString() == uuid)
            return style;
    return {};
}

QHash<QString, Value> BRWStyles::stylesByUUID(int guidelines)
{
    QHash<QString, Value> styles;
    const Value all = stylesOf(guidelines);
    // insert() would replace an earlier entry, so contains() is asked first to keep the first
    // style of a repeated UUID.
    for (const Value &style : all.isArray() ? all.items() : Value::Array())
        if (const Value uuid = style[BRWRecordKeys::UUID];
            uuid.isString() && !styles.contains(uuid.toString()))
            styles.insert(uuid.toString(), style);
    return styles;
}

Value BRWStyles::allStylesInGuidelines(int guidelines)
{
    const Value styles = stylesOf(guidelines);
    if (!styles.isArray())
        return Value::array();
    struct Entry {
        CategoryKey key;
        Value style;
    };
    // Each category is split once here and not at every comparison of the sort.
    std::vector<Entry> entries;
    entries.reserve(styles.size());
    for (const Value &style : styles.items())
        entries.push_back({ categoryKey(style), style });
    // Numbers decide first, so "2B" comes before "10A", which plain text order would reverse. The
    // stable sort leaves styles equal in number, rest and name in their loaded order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.key.number != b.key.number)
            return a.key.number < b.key.number;
        if (const int c = a.key.rest.compare(b.key.rest))
            return c < 0;
        return NameOrder::lessThan(
            a.style[BRWRecordKeys::Name].toString(), b.style[BRWRecordKeys::Name].toString());
    });
    Value sorted = Value::array();
    sorted.items().reserve(entries.size());
    for (const Entry &entry : entries)
        sorted.append(entry.style);
    return sorted;
}

Value BRWStyles::allStyleNamesInGuidelines(int guidelines)
{
    Value names = Value::array();
    // This is an array even when the set failed to load, so the loop needs no check and the names
    // come out empty.
    const Value styles = allStylesInGuidelines(guidelines);
    for (const Value &style : styles.items())
        names.append(fullNameForStyle(style));
    return names;
}

Value BRWStyles::styleWithNameMostSimilarToString(const QString &text, int guidelines)
{
    const Value styles = stylesOf(guidelines);
    if (!styles.isArray() || styles.isEmpty())
        return {};
    const long long index = indexOfMostSimilarObjectToString(text, styles, BRWRecordKeys::Name);
    // Rejects both -1 and NotFound before the index is narrowed to int.
    if (index < 0 || index >= styles.size())
        return {};
    return styles[static_cast<int>(index)];
}

Value BRWStyles::data() const
{
    QMutexLocker lock(&m_mutex);
    return m_data;
}

void BRWStyles::setData(const Value &data)
{
    QMutexLocker lock(&m_mutex);
    // Anything but a dictionary empties the store of sets, and each is then read from its resource
    // again when next needed.
    m_data = data.isDictionary() ? data : Value::dictionary();
}
