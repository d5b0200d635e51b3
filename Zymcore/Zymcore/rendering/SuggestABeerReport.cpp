// SPDX-License-Identifier: GPL-3.0-or-later
#include "rendering/SuggestABeerReport.h"

#include "calculations/BRWHopWeightValueTransformer.h"
#include "calculations/BRWRecordKeys.h"
#include "platform/WorkerThreads.h"
#include "rendering/BRWHTML.h"
#include "rendering/BRWPageText.h"
#include "rendering/BRWTemplateValues.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace Key = BRWRecordKeys;

using Text = BRWPageText;

namespace
{

const char *const kBuckets[] = { "brewToday", "needOne", "needTwo", "needThree" };

// Where a list goes in the page's frame: a noncharacter and the list's number.
constexpr QChar ListMark(0xFFFF);

BRWTemplateValues reportValues()
{
    BRWTemplateValues values(BRWTemplateValues::Form::HTML);
    const Value captions = SuggestABeerReport::suggestABeerLocalization();
    for (const auto &[key, text] : captions.map())
        values.setText(key, text.toString());
    BRWHTML::insertHTMLHeader(values);
    BRWHTML::insertPageStyle(values);
    return values;
}

} // namespace

Value SuggestABeerReport::suggestABeerLocalization()
{
    return Value::dictionary({
        { "readyToGo", Text::localized("Ready to Go") },
        { "haveAll", Text::localized("You have all the ingredients you need to brew these beers.") },
        { "oneNeeded", Text::localized("One Ingredient Needed") },
        { "shortOfOne", Text::localized("You're short of one ingredient each of these beers requires.") },
        { "twoNeeded", Text::localized("Two Ingredients Needed") },
        { "shortOfTwo", Text::localized("You're short of two ingredients each of these beers requires.") },
        { "threeNeeded", Text::localized("Three Ingredients Needed") },
        { "shortOfThree",
            Text::localized("You're short of three ingredients each of these beers requires.") },
    });
}

namespace
{

// The pieces of a list, in order: its openings and closings, made here and kept in `made`, and
// its items where they lie. A list of more than PartItems items is written as parts
// of that many, each opening with an estimate of its height in lines of text (the recipe's and
// one for each ingredient it lacks) with the spacing of its items and their lists.
void appendListPieces(
    const QList<QStringView> &items, std::deque<QString> &made, std::vector<QStringView> &pieces)
{
    const auto own = [&](QString text) {
        made.push_back(std::move(text));
        pieces.push_back(made.back());
    };
    if (items.isEmpty()) {
        own(QStringLiteral("<ul><li>%1</li></ul>\n").arg(BRWHTML::escape(Text::localized("No Recipes"))));
        return;
    }
    if (items.size() <= SuggestABeerReport::PartItems) {
        pieces.push_back(u"<ul>\n");
        pieces.insert(pieces.end(), items.begin(), items.end());
        pieces.push_back(u"</ul>\n");
        return;
    }
    const qsizetype parts
        = (items.size() + SuggestABeerReport::PartItems - 1) / SuggestABeerReport::PartItems;
    std::vector<QString> openings(static_cast<size_t>(parts));
    WorkerThreads::forEachPart(int(parts), [&](int part) {
        const qsizetype first = part * SuggestABeerReport::PartItems;
        const qsizetype end = std::min(items.size(), first + SuggestABeerReport::PartItems);
        double height = 0;
        for (qsizetype n = first; n < end; ++n) {
            const qsizetype lines = items[n].count(u"<li>");
            height += 1.42 * double(lines) + 0.4 + (lines > 1 ? 0.9 : 0.0);
        }
        openings[size_t(part)]
            = QStringLiteral("<ul class=\"part\" style=\"contain-intrinsic-size: auto %1em\">\n")
                  .arg(QString::number(height, 'f', 1));
    });
    for (qsizetype part = 0; part < parts; ++part) {
        const qsizetype first = part * SuggestABeerReport::PartItems;
        own(std::move(openings[size_t(part)]));
        pieces.insert(pieces.end(), items.begin() + first,
            items.begin() + std::min(items.size(), first + SuggestABeerReport::PartItems));
        pieces.push_back(u"</ul>\n");
    }
}

// Characters a thread copies at a time when pieces are joined.
constexpr qsizetype JoinedShare = 256 * 1024;

// The pieces one after the other, made at once at their size and filled on the worker threads: a
// report page is megabytes of fresh memory, which several threads make sooner than one.
QString joined(const std::vector<QStringView> &pieces)
{
    std::vector<size_t> starts { 0 }; // the first piece of each share
    std::vector<qsizetype> at { 0 }; // where each share begins in the text
    qsizetype size = 0;
    for (size_t n = 0; n < pieces.size(); ++n) {
        if (size - at.back() >= JoinedShare) {
            starts.push_back(n);
            at.push_back(size);
        }
        size += pieces[n].size();
    }
    starts.push_back(pieces.size());
    QString text(size, Qt::Uninitialized);
    QChar *const into = text.data();
    WorkerThreads::forEachPart(int(at.size()), [&](int share) {
        QChar *out = into + at[size_t(share)];
        for (size_t n = starts[size_t(share)]; n < starts[size_t(share) + 1]; ++n) {
            std::copy(pieces[n].begin(), pieces[n].end(), out);
            out += pieces[n].size();
        }
    });
    return text;
}

} // namespace

QString SuggestABeerReport::renderToHTMLSuggestABeerItems(const QList<QStringView> (&items)[4])
{
    // The page around the lists is made with a mark where each list goes, and the page is then
    // written once, at its size, of the frame's pieces and the lists' pieces in their places: the
    // lists of a large library are megabytes. A mark is a noncharacter, which no text holds.
    BRWTemplateValues values = reportValues();
    for (size_t n = 0; n < 4; ++n)
        values.setMarkup(QString::fromLatin1(kBuckets[n]), QString(ListMark) + QChar(u'0' + int(n)));
    const QString frame = BRWHTML::renderPage(QStringLiteral("SuggestABeer Template"), values);
    std::deque<QString> made;
    std::vector<QStringView> pieces;
    qsizetype from = 0;
    for (qsizetype at = frame.indexOf(ListMark); at >= 0; at = frame.indexOf(ListMark, at + 1)) {
        if (at + 1 >= frame.size() || frame[at + 1] < u'0' || frame[at + 1] > u'3')
            continue;
        pieces.push_back(QStringView(frame).mid(from, at - from));
        appendListPieces(items[frame[at + 1].unicode() - u'0'], made, pieces);
        from = at + 2;
    }
    pieces.push_back(QStringView(frame).mid(from));
    return joined(pieces);
}

SuggestABeerReport::ItemTexts::ItemTexts()
    : m_requireFormat(Text::localized("You require %@ of %@"))
    , m_onePack(Text::localized("1 pack"))
    , m_packsFormat(Text::localized("%ld packs"))
    , m_weightUnits(BRWWeightValueTransformer::weightUnits())
    , m_hopUnits(BRWHopWeightValueTransformer::weightUnits())
{
}

QString SuggestABeerReport::ItemTexts::required(const Value &ingredient) const
{
    const QString type = ingredient[Key::IngredientType].toString();
    const Value amount = ingredient[Key::Amount];
    const QString shown = type == u"Yeast"
        ? Text::packs(amount, m_onePack, m_packsFormat)
        : Text::weightInUnits(amount, type == u"Hop" ? m_hopUnits : m_weightUnits);
    return Text::format(
        m_requireFormat, { BRWHTML::escape(shown), BRWHTML::escape(ingredient[Key::Ingredient].toString()) });
}

QString SuggestABeerReport::suggestABeerItem(const Value &entry, const ItemTexts &texts)
{
    const Value missing = entry[Key::Ingredient];
    // Made at about its size at once: items are made by the thousand on every core, and a text
    // grown step by step waits on the heap each time. No line breaks between its tags: a report of
    // tens of thousands of recipes would hold a text node for each in the page, which the engine
    // makes and keeps though they show nothing, a third of the page's nodes.
    QString text;
    text.reserve(64 + (missing.isArray() ? missing.size() : 0) * 128);
    text += QStringLiteral("<li>") + BRWHTML::escape(entry[Key::RecipeTitle].toString());
    if (missing.isArray() && !missing.isEmpty()) {
        text += QStringLiteral("<ul>");
        for (const Value &ingredient : missing.items()) {
            text += QStringLiteral("<li>");
            text += texts.required(ingredient);
            text += QStringLiteral("</li>");
        }
        text += QStringLiteral("</ul>");
    }
    text += QStringLiteral("</li>");
    return text;
}
