// SPDX-License-Identifier: GPL-3.0-or-later
#include "BeerXMLStandard.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>
#include <vector>

namespace
{

enum class Kind {
    Text,
    Integer,
    Number,
    Gravity, // a specific gravity: a number no liquid brewed is far from 1
    Boolean, // "TRUE" or "FALSE"
    List, // one of the element's words
    Record, // one record of the kind named
    Records, // a set of records of the kind named
};

struct Element {
    const char *name;
    Kind kind;
    bool required;
    std::vector<const char *> words = {}; // List: the set; Record, Records: the record's kind
    // Required only when the record's TYPE is one of these (the standard's "required for ...").
    std::vector<const char *> requiredForTypes = {};
};

struct Record {
    const char *name;
    std::vector<Element> elements;
    // Pairs of elements whose first may not exceed the second.
    std::vector<std::pair<const char *, const char *>> ranges = {};
};

constexpr bool R = true; // required
constexpr bool O = false; // optional

// The standard's records, element by element, from its published text.
const std::vector<Record> &records()
{
    static const std::vector<Record> table {
        { "RECIPE",
            {
                { "NAME", Kind::Text, R },
                { "VERSION", Kind::Integer, R },
                { "TYPE", Kind::List, R, { "Extract", "Partial Mash", "All Grain" } },
                { "STYLE", Kind::Record, R, { "STYLE" } },
                { "EQUIPMENT", Kind::Record, O, { "EQUIPMENT" } },
                { "BREWER", Kind::Text, R },
                { "ASST_BREWER", Kind::Text, O },
                { "BATCH_SIZE", Kind::Number, R },
                { "BOIL_SIZE", Kind::Number, R },
                { "BOIL_TIME", Kind::Number, R },
                { "EFFICIENCY", Kind::Number, O, {}, { "Partial Mash", "All Grain" } },
                { "HOPS", Kind::Records, R, { "HOP" } },
                { "FERMENTABLES", Kind::Records, R, { "FERMENTABLE" } },
                { "MISCS", Kind::Records, R, { "MISC" } },
                { "YEASTS", Kind::Records, R, { "YEAST" } },
                { "WATERS", Kind::Records, R, { "WATER" } },
                { "MASH", Kind::Record, R, { "MASH" } },
                { "NOTES", Kind::Text, O },
                { "TASTE_NOTES", Kind::Text, O },
                { "TASTE_RATING", Kind::Number, O },
                { "OG", Kind::Gravity, O },
                { "FG", Kind::Gravity, O },
                { "FERMENTATION_STAGES", Kind::Integer, O },
                { "PRIMARY_AGE", Kind::Number, O },
                { "PRIMARY_TEMP", Kind::Number, O },
                { "SECONDARY_AGE", Kind::Number, O },
                { "SECONDARY_TEMP", Kind::Number, O },
                { "TERTIARY_AGE", Kind::Number, O },
                { "TERTIARY_TEMP", Kind::Number, O },
                { "AGE", Kind::Number, O },
                { "AGE_TEMP", Kind::Number, O },
                { "DATE", Kind::Text, O },
                { "CARBONATION", Kind::Number, O },
                { "FORCED_CARBONATION", Kind::Boolean, O },
                { "PRIMING_SUGAR_NAME", Kind::Text, O },
                { "CARBONATION_TEMP", Kind::Number, O },
                { "PRIMING_SUGAR_EQUIV", Kind::Number, O },
                { "KEG_PRIMING_FACTOR", Kind::Number, O },
            } },
        { "STYLE",
            {
                { "NAME", Kind::Text, R },
                { "CATEGORY", Kind::Text, R },
                { "VERSION", Kind::Integer, R },
                { "CATEGORY_NUMBER", Kind::Text, R },
                { "STYLE_LETTER", Kind::Text, R },
                { "STYLE_GUIDE", Kind::Text, R },
                { "TYPE", Kind::List, R, { "Lager", "Ale", "Mead", "Wheat", "Mixed", "Cider" } },
                { "OG_MIN", Kind::Gravity, R },
                { "OG_MAX", Kind::Gravity, R },
                { "FG_MIN", Kind::Gravity, R },
                { "FG_MAX", Kind::Gravity, R },
                { "IBU_MIN", Kind::Number, R },
                { "IBU_MAX", Kind::Number, R },
                { "COLOR_MIN", Kind::Number, R },
                { "COLOR_MAX", Kind::Number, R },
                { "CARB_MIN", Kind::Number, O },
                { "CARB_MAX", Kind::Number, O },
                { "ABV_MIN", Kind::Number, O },
                { "ABV_MAX", Kind::Number, O },
                { "NOTES", Kind::Text, O },
                { "PROFILE", Kind::Text, O },
                { "INGREDIENTS", Kind::Text, O },
                { "EXAMPLES", Kind::Text, O },
            },
            { { "OG_MIN", "OG_MAX" }, { "FG_MIN", "FG_MAX" }, { "IBU_MIN", "IBU_MAX" },
                { "COLOR_MIN", "COLOR_MAX" } } },
        { "HOP",
            {
                { "NAME", Kind::Text, R },
                { "VERSION", Kind::Integer, R },
                { "ALPHA", Kind::Number, R },
                { "AMOUNT", Kind::Number, R },
                { "USE", Kind::List, R, { "Boil", "Dry Hop", "Mash", "First Wort", "Aroma" } },
                { "TIME", Kind::Number, R },
                { "NOTES", Kind::Text, O },
                { "TYPE", Kind::List, O, { "Bittering", "Aroma", "Both" } },
                { "FORM", Kind::List, O, { "Pellet", "Plug", "Leaf" } },
                { "BETA", Kind::Number, O },
                { "HSI", Kind::Number, O },
                { "ORIGIN", Kind::Text, O },
                { "SUBSTITUTES", Kind::Text, O },
                { "HUMULENE", Kind::Number, O },
                { "CARYOPHYLLENE", Kind::Number, O },
                { "COHUMULONE", Kind::Number, O },
                { "MYRCENE", Kind::Number, O },
            } },
        { "FERMENTABLE",
            {
                { "NAME", Kind::Text, R },
                { "VERSION", Kind::Integer, R },
                { "TYPE", Kind::List, R, { "Grain", "Sugar", "Extract", "Dry Extract", "Adjunct" } },
                { "AMOUNT", Kind::Number, R },
                { "YIELD", Kind::Number, R },
                { "COLOR", Kind::Number, R },
                { "ADD_AFTER_BOIL", Kind::Boolean, O },
                { "ORIGIN", Kind::Text, O },
                { "SUPPLIER", Kind::Text, O },
                { "NOTES", Kind::Text, O },
                { "COARSE_FINE_DIFF", Kind::Number, O },
                { "MOISTURE", Kind::Number, O },
                { "DIASTATIC_POWER", Kind::Number, O },
                { "PROTEIN", Kind::Number, O },
                { "MAX_IN_BATCH", Kind::Number, O },
                { "RECOMMEND_MASH", Kind::Boolean, O },
                { "IBU_GAL_PER_LB", Kind::Number, O },
            } },
        { "YEAST",
            {
                { "NAME", Kind::Text, R },
                { "VERSION", Kind::Integer, R },
                { "TYPE", Kind::List, R, { "Ale", "Lager", "Wheat", "Wine", "Champagne" } },
                { "FORM", Kind::List, R, { "Liquid", "Dry", "Slant", "Culture" } },
                { "AMOUNT", Kind::Number, R },
                { "AMOUNT_IS_WEIGHT", Kind::Boolean, O },
                { "LABORATORY", Kind::Text, O },
                { "PRODUCT_ID", Kind::Text, O },
                { "MIN_TEMPERATURE", Kind::Number, O },
                { "MAX_TEMPERATURE", Kind::Number, O },
                { "FLOCCULATION", Kind::List, O, { "Low", "Medium", "High", "Very High" } },
                { "ATTENUATION", Kind::Number, O },
                { "NOTES", Kind::Text, O },
                { "BEST_FOR", Kind::Text, O },
                { "TIMES_CULTURED", Kind::Integer, O },
                { "MAX_REUSE", Kind::Integer, O },
                { "ADD_TO_SECONDARY", Kind::Boolean, O },
            } },
        { "MISC",
            {
                { "NAME", Kind::Text, R },
                { "VERSION", Kind::Integer, R },
                { "TYPE", Kind::List, R, { "Spice", "Fining", "Water Agent", "Herb", "Flavor", "Other" } },
                { "USE", Kind::List, R, { "Boil", "Mash", "Primary", "Secondary", "Bottling" } },
                { "TIME", Kind::Number, R },
                { "AMOUNT", Kind::Number, R },
                { "AMOUNT_IS_WEIGHT", Kind::Boolean, O },
                { "USE_FOR", Kind::Text, O },
                { "NOTES", Kind::Text, O },
            } },
        { "WATER",
            {
                { "NAME", Kind::Text, R },
                { "VERSION", Kind::Integer, R },
                { "AMOUNT", Kind::Number, R },
                { "CALCIUM", Kind::Number, R },
                { "BICARBONATE", Kind::Number, R },
                { "SULFATE", Kind::Number, R },
                { "CHLORIDE", Kind::Number, R },
                { "SODIUM", Kind::Number, R },
                { "MAGNESIUM", Kind::Number, R },
                { "PH", Kind::Number, O },
                { "NOTES", Kind::Text, O },
            } },
        { "EQUIPMENT",
            {
                { "NAME", Kind::Text, R },
                { "VERSION", Kind::Integer, R },
                { "BOIL_SIZE", Kind::Number, R },
                { "BATCH_SIZE", Kind::Number, R },
                { "TUN_VOLUME", Kind::Number, O },
                { "TUN_WEIGHT", Kind::Number, O },
                { "TUN_SPECIFIC_HEAT", Kind::Number, O },
                { "TOP_UP_WATER", Kind::Number, O },
                { "TRUB_CHILLER_LOSS", Kind::Number, O },
                { "EVAP_RATE", Kind::Number, O },
                { "BOIL_TIME", Kind::Number, O },
                { "CALC_BOIL_VOLUME", Kind::Boolean, O },
                { "LAUTER_DEADSPACE", Kind::Number, O },
                { "TOP_UP_KETTLE", Kind::Number, O },
                { "HOP_UTILIZATION", Kind::Number, O },
                { "NOTES", Kind::Text, O },
            } },
        { "MASH",
            {
                { "NAME", Kind::Text, R },
                { "VERSION", Kind::Integer, R },
                { "GRAIN_TEMP", Kind::Number, R },
                { "MASH_STEPS", Kind::Records, R, { "MASH_STEP" } },
                { "NOTES", Kind::Text, O },
                { "TUN_TEMP", Kind::Number, O },
                { "SPARGE_TEMP", Kind::Number, O },
                { "PH", Kind::Number, O },
                { "TUN_WEIGHT", Kind::Number, O },
                { "TUN_SPECIFIC_HEAT", Kind::Number, O },
                { "EQUIP_ADJUST", Kind::Boolean, O },
            } },
        { "MASH_STEP",
            {
                { "NAME", Kind::Text, R },
                { "VERSION", Kind::Integer, R },
                { "TYPE", Kind::List, R, { "Infusion", "Temperature", "Decoction" } },
                { "INFUSE_AMOUNT", Kind::Number, O, {}, { "Infusion" } },
                { "STEP_TEMP", Kind::Number, R },
                { "STEP_TIME", Kind::Number, R },
                { "RAMP_TIME", Kind::Number, O },
                { "END_TEMP", Kind::Number, O },
            } },
    };
    return table;
}

const Record *recordNamed(const QString &name)
{
    for (const Record &record : records())
        if (name == QLatin1String(record.name))
            return &record;
    return nullptr;
}

// An element of the document with its text (leaves) and its child elements.
struct Node {
    QString name;
    QString text;
    std::vector<Node> children;

    const Node *child(const char *element) const
    {
        for (const Node &each : children)
            if (each.name == QLatin1String(element))
                return &each;
        return nullptr;
    }
};

bool readNode(QXmlStreamReader &xml, Node &node)
{
    node.name = xml.name().toString();
    while (xml.readNext() != QXmlStreamReader::Invalid) {
        if (xml.isStartElement()) {
            node.children.emplace_back();
            if (!readNode(xml, node.children.back()))
                return false;
        } else if (xml.isCharacters()) {
            node.text += xml.text();
        } else if (xml.isEndElement()) {
            return true;
        }
    }
    return false;
}

std::optional<double> number(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral(R"(^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$)"));
    const QString trimmed = text.trimmed();
    if (!decimal.match(trimmed).hasMatch())
        return std::nullopt;
    return trimmed.toDouble();
}

void check(const Node &node, const Record &record, const QString &where, QStringList &problems)
{
    const Node *typeNode = node.child("TYPE");
    const QString type = typeNode ? typeNode->text.trimmed() : QString();
    for (const Element &element : record.elements) {
        const Node *found = node.child(element.name);
        const QString at = where + QLatin1Char('/') + QLatin1String(element.name);
        if (!found) {
            bool required = element.required;
            for (const char *each : element.requiredForTypes)
                required = required || type == QLatin1String(each);
            if (required)
                problems << QStringLiteral("%1: no %2").arg(where, QLatin1String(element.name));
            continue;
        }
        const QString text = found->text.trimmed();
        switch (element.kind) {
        case Kind::Text:
            break;
        case Kind::Integer:
            if (!QRegularExpression(QStringLiteral(R"(^[-+]?\d+$)")).match(text).hasMatch())
                problems << QStringLiteral("%1: \"%2\" is no whole number").arg(at, text);
            break;
        case Kind::Number:
            if (!number(text))
                problems << QStringLiteral("%1: \"%2\" is no number").arg(at, text);
            break;
        case Kind::Gravity: {
            const std::optional<double> value = number(text);
            if (!value || *value < 0.9 || *value > 1.5)
                problems << QStringLiteral("%1: \"%2\" is no specific gravity").arg(at, text);
            break;
        }
        case Kind::Boolean:
            if (text != QLatin1String("TRUE") && text != QLatin1String("FALSE"))
                problems << QStringLiteral("%1: \"%2\" is neither TRUE nor FALSE").arg(at, text);
            break;
        case Kind::List: {
            const bool known = std::any_of(element.words.begin(), element.words.end(),
                [&text](const char *word) { return text == QLatin1String(word); });
            if (!known)
                problems << QStringLiteral("%1: \"%2\" is not among its words").arg(at, text);
            break;
        }
        case Kind::Record:
            check(*found, *recordNamed(QLatin1String(element.words.front())), at, problems);
            break;
        case Kind::Records: {
            int count = 0;
            for (const Node &each : found->children) {
                if (each.name != QLatin1String(element.words.front())) {
                    problems << QStringLiteral("%1: holds a %2").arg(at, each.name);
                    continue;
                }
                check(each, *recordNamed(each.name),
                    QStringLiteral("%1/%2 %3").arg(at, each.name).arg(++count), problems);
            }
            break;
        }
        }
    }
    for (const auto &[low, high] : record.ranges) {
        const Node *from = node.child(low);
        const Node *to = node.child(high);
        const std::optional<double> a = from ? number(from->text) : std::nullopt;
        const std::optional<double> b = to ? number(to->text) : std::nullopt;
        if (a && b && *a > *b)
            problems << QStringLiteral("%1: %2 above %3").arg(where, QLatin1String(low), QLatin1String(high));
    }
}

} // namespace

QStringList BeerXMLStandard::problemsIn(const QByteArray &document)
{
    QXmlStreamReader xml(document);
    while (!xml.isStartElement() && xml.readNext() != QXmlStreamReader::Invalid) { }
    Node root;
    if (!xml.isStartElement() || !readNode(xml, root))
        return { QStringLiteral("not an XML document: %1").arg(xml.errorString()) };
    if (root.name != QLatin1String("RECIPES"))
        return { QStringLiteral("the root is %1, not RECIPES").arg(root.name) };
    QStringList problems;
    int count = 0;
    for (const Node &recipe : root.children) {
        if (recipe.name != QLatin1String("RECIPE")) {
            problems << QStringLiteral("RECIPES: holds a %1").arg(recipe.name);
            continue;
        }
        check(recipe, *recordNamed(recipe.name), QStringLiteral("RECIPE %1").arg(++count), problems);
    }
    if (count == 0)
        problems << QStringLiteral("RECIPES: holds no RECIPE");
    return problems;
}
