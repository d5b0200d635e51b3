// SPDX-License-Identifier: GPL-3.0-or-later
// Reading: every RECIPE of every top-level RECIPES element into a parsed-recipe record each, within
// the file's bounds; writing: one RECIPE in a document of its own.
#include "formats/beerxml/BRWBeerXML.h"

#include "calculations/LocalizedString.h"
#include "calculations/TextBounds.h"
#include "formats/beerxml/BRWBeerXMLDocument.h"
#include "formats/beerxml/BRWBeerXMLSource.h"
#include "formats/beerxml/BRWBeerXMLText.h"
#include "formats/beerxml/BeerXMLRecipeReader.h"
#include "formats/beerxml/BeerXMLRecipeWriter.h"
#include "platform/FreedMemory.h"
#include "platform/XmlAttributeCount.h"

#include <memory>
#include <string_view>
#include <utility>

using Doc = BRWBeerXMLDocument;
using Node = BRWBeerXMLDocument::Node;

namespace
{

// The records the text opens, counted in its bytes before anything is parsed: the parsed tree of
// a file costs some fifteen times its size, so a file of far too many records is refused unparsed.
// Every opening counts, wherever it stands, so the count is never below the one made after parsing.
int recordOpenings(const QByteArray &bytes)
{
    static constexpr std::string_view tags[] = { "FERMENTABLE", "HOP", "MISC", "YEAST", "MASH_STEP" };
    const std::string_view text(bytes.constData(), size_t(bytes.size()));
    int count = 0;
    // One pass from "<" to "<".
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        const std::string_view rest = text.substr(at + 1);
        for (const std::string_view tag : tags) {
            if (rest.substr(0, tag.size()) != tag)
                continue;
            const char c = rest.size() > tag.size() ? rest[tag.size()] : '>';
            if (c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n')
                ++count;
        }
    }
    return count;
}

// Why the parser is not given the text: nesting it would stop in, or more nodes than the bound.
QString shapeProblem(const BRWBeerXMLSource::Shape &shape)
{
    if (shape.depth > BRWBeerXMLSource::kMaximumDepth)
        return Localized_String(QStringLiteral("it is nested too deeply"));
    if (shape.elements + shape.references > BRWBeerXML::kMaximumElementsPerFile)
        return Localized_String(
            QStringLiteral("it holds %1 elements and references, more than the %2 a file may hold"))
            .arg(shape.elements + shape.references)
            .arg(BRWBeerXML::kMaximumElementsPerFile);
    return QString();
}

QString tooManyRecords(int count)
{
    return Localized_String(
        QStringLiteral("it holds %1 ingredient and mash-step records, more than the %2 a file may hold"))
        .arg(count)
        .arg(BRWBeerXML::kMaximumRecordsPerFile);
}

QString recipeLabel(Node recipe, int number)
{
    const QString name = TextBounds::name(Doc::textContent(Doc::child(recipe, "NAME")).trimmed());
    // "Recipe 3: …" for the third recipe of the file when it has no name.
    return name.isEmpty() ? QString::number(number) : QStringLiteral("\"%1\"").arg(name);
}

// BeerXML 2 keeps its recipes in lower-case elements under a "beer_xml" root.
bool isBeerXML2(Node root)
{
    for (Node top = Doc::firstChildElement(root); top; top = Doc::nextElement(top)) {
        const QString name = Doc::name(top);
        if (name.endsWith(QLatin1String("beer_xml"), Qt::CaseInsensitive) || name == QLatin1String("recipes"))
            return true;
    }
    return false;
}

} // namespace

QString BRWBeerXML::fileTooLarge()
{
    return Localized_String(QStringLiteral("the file is larger than %1 MB"))
        .arg(kMaximumFileSize / (1024 * 1024));
}

BRWBeerXML::Reading BRWBeerXML::readFileData(const QByteArray &bytes, const std::function<bool()> &goesOn)
{
    Reading reading;
    if (bytes.size() > kMaximumFileSize) {
        reading.problems << fileTooLarge();
        return reading;
    }
    if (const int openings = recordOpenings(bytes); openings > kMaximumRecordsPerFile) {
        reading.problems << tooManyRecords(openings);
        return reading;
    }
    // The shape is counted in the text as the parser gets it: in the file's own bytes when they
    // show it, else (UTF-16, UTF-32) once the text is made ready, its records counted there too.
    const bool countedRaw = BRWBeerXMLSource::isAsciiCompatible(bytes);
    if (countedRaw) {
        if (const QString problem = shapeProblem(BRWBeerXMLSource::shapeOf(bytes)); !problem.isEmpty()) {
            reading.problems << problem;
            return reading;
        }
    }
    const BRWBeerXMLSource::Prepared prepared = BRWBeerXMLSource::prepare(bytes);
    if (!prepared.problem.isEmpty()) {
        reading.problems << Localized_String(prepared.problem);
        return reading;
    }
    // Counted in the text as the parser gets it, the file's own entities expanded.
    if (const QString problem = XmlAttributeCount::problemIn(prepared.bytes); !problem.isEmpty()) {
        reading.problems << Localized_String(problem);
        return reading;
    }
    if (!countedRaw) {
        if (const int openings = recordOpenings(prepared.bytes); openings > kMaximumRecordsPerFile) {
            reading.problems << tooManyRecords(openings);
            return reading;
        }
        if (const QString problem = shapeProblem(BRWBeerXMLSource::shapeOf(prepared.bytes));
            !problem.isEmpty()) {
            reading.problems << problem;
            return reading;
        }
    }
    BRWBeerXMLDocument document(prepared, goesOn);
    if (document.stopped())
        return {};
    if (document.refersToExternalEntities())
        reading.notices << Localized_String(
            QStringLiteral("the file refers to external entities, which are not read"));
    Node root = document.rootElement();
    if (!document.isValid() || !root || !Doc::firstChildElement(root)) {
        reading.problems << Localized_String(document.endsEarly()
                ? QStringLiteral("the file ends early")
                : QStringLiteral("it is not an XML document"));
        return reading;
    }
    // The file's own top-level elements are the wrapper's children; a program's export may put
    // EQUIPMENTS, HOPS and the like beside one or more RECIPES.
    std::vector<Node> recipes;
    bool anyRecipes = false;
    for (Node top = Doc::siblingWithName(Doc::firstChildElement(root), "RECIPES"); top;
         top = Doc::siblingWithName(Doc::nextElement(top), "RECIPES")) {
        anyRecipes = true;
        for (Node recipe = Doc::child(top, "RECIPE"); recipe;
             recipe = Doc::siblingWithName(Doc::nextElement(recipe), "RECIPE"))
            recipes.push_back(recipe);
    }
    if (!anyRecipes) {
        reading.problems << Localized_String(isBeerXML2(root)
                ? QStringLiteral("it is a BeerXML 2 file, which is not read (only BeerXML 1 is)")
                : document.endsEarly() ? QStringLiteral("the file ends early")
                                       : QStringLiteral("it holds no RECIPES element"));
        return reading;
    }
    if (recipes.empty()) {
        reading.problems << Localized_String(document.endsEarly()
                ? QStringLiteral("the file ends early")
                : QStringLiteral("its RECIPES element holds no RECIPE"));
        return reading;
    }
    if (recipes.size() > size_t(kMaximumRecipesPerFile)) {
        reading.problems << Localized_String(
            QStringLiteral("it holds %1 recipes, more than the %2 a file may hold"))
                                .arg(recipes.size())
                                .arg(kMaximumRecipesPerFile);
        return reading;
    }
    int inFile = 0;
    for (Node recipe : recipes)
        inFile += BeerXMLRecipeReader::recordCount(recipe);
    if (inFile > kMaximumRecordsPerFile) {
        reading.problems << tooManyRecords(inFile);
        return reading;
    }
    int number = 0;
    for (Node recipe : recipes) {
        if (goesOn && !goesOn()) {
            // What was read is freed as the document is, off this thread.
            document.stopReading();
            FreedMemory::letGoOf(std::make_shared<Value>(std::move(reading.recipes)));
            return {};
        }
        ++number;
        const int records = BeerXMLRecipeReader::recordCount(recipe);
        QString problem;
        QStringList leftOut;
        Value record;
        if (records > kMaximumRecordsPerRecipe)
            problem = Localized_String(
                QStringLiteral(
                    "it holds %1 ingredient and mash-step records, more than the %2 a recipe may hold"))
                          .arg(records)
                          .arg(kMaximumRecordsPerRecipe);
        else
            record = BeerXMLRecipeReader::read(recipe, problem, leftOut);
        // The recipe the file stops in is missing whatever came after the cut, even where what
        // came before it reads as a recipe: it is never stored as if it were whole.
        if (recipe == recipes.back()
            && (document.endsInsideRecipe() || (!record.isDictionary() && document.endsEarly()))) {
            record = Value();
            problem = Localized_String(QStringLiteral("the file ends early"));
        }
        if (record.isDictionary()) {
            reading.recipes.append(record);
            for (const QString &each : leftOut)
                reading.notices << Localized_String(QStringLiteral("Recipe %1: %2"))
                                       .arg(recipeLabel(recipe, number), each);
        } else
            reading.problems << Localized_String(QStringLiteral("Recipe %1: %2"))
                                    .arg(recipeLabel(recipe, number), problem);
    }
    return reading;
}

Value BRWBeerXML::parseFileData(const QByteArray &bytes)
{
    const Reading reading = readFileData(bytes);
    return reading.recipes.isEmpty() ? Value() : reading.recipes[0];
}
QByteArray BRWBeerXML::dataForRecipe(const Value &recipe)
{
    BRWBeerXMLText::Writer out;
    BeerXMLRecipeWriter::write(out, recipe);
    return out.finish();
}
