// SPDX-License-Identifier: GPL-3.0-or-later
// Files made to cost far more than their size, imported as the program imports them: pictures of
// 5,600 x 5,600 pixels in a zm2 file, ZMR files of thousands of empty batches, an XML list of a
// quarter million values, a binary list whose arrays share their children. Each must finish within
// two seconds and stay within 300 MB above the program's own (run each alone under
// /usr/bin/time -v, against BM_StoreOnly, for the peak). The sixteen pictures of 5,600 x 5,600 are
// each within the picture bound but together over what one file may bring: the first are read
// scaled down, one at a time, and the rest named. BM_PicturesWithinTheFileBudget brings the most
// pixels a file may, in four pictures. The second set: a picture that draws a file of the disk
// in (SVG), a progressive JPEG of 3,000 scans and one claiming 10,900 x 10,900 pixels in full
// colour, an XML list nesting 200,000 arrays behind its document type, a BeerXML recipe named with
// 9.5 million characters, 1,000 BeerXML recipes of 225 fermentables (refused for their records) and
// the largest BeerXML list the caps admit (1,000 recipes of 40). The third set (after them) holds
// the files of every cap that once made a gigabyte or a recipe without its data.
#include "calculations/Safety.h"
#include "formats/BRWFileImportExportManager.h"
#include "platform/Bundle.h"
#include "platform/OperationQueue.h"
#include "platform/PropertyList.h"
#include "platform/UndoManager.h"
#include "recipes/BRWRecipeServices.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWShippedLibraries.h"

#include "BenchLibraries.h"
#include "support/HostileFiles.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>

namespace
{

Value exampleRecipe()
{
    Value recipe
        = PropertyList::readFile(Bundle::pathForResource("Examples", "plist"))["Recipes"][0].mutableCopy();
    recipe.remove("Batches");
    return recipe;
}

QByteArray png(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray zm2WithPictures(int side, int count)
{
    Value recipe = exampleRecipe();
    Value images = Value::array();
    const QByteArray picture = png(side);
    for (int i = 0; i < count; ++i)
        images.append(Value(picture));
    recipe.set("Images", images);
    return Safety::safeDataWithJSONObject(recipe, true);
}

QByteArray zmrWithEmptyBatches(int count)
{
    Value recipe = exampleRecipe();
    Value batches = Value::array();
    for (int i = 0; i < count; ++i)
        batches.append(Value::dictionary());
    recipe.set("Batches", batches);
    return PropertyList::write(recipe, PropertyList::Format::XML);
}

QByteArray zmrWithValues(int count)
{
    Value recipe = exampleRecipe();
    QByteArray bytes = PropertyList::write(recipe, PropertyList::Format::XML);
    bytes.replace("</dict>\n</plist>",
        "<key>Extra</key><array>" + QByteArray("<true/>").repeated(count) + "</array></dict></plist>");
    return bytes;
}

QByteArray sharedArrays()
{
    QFile file(QStringLiteral(ZYMORA_SOURCE_DIR "/tests/data/formats/shared-arrays.zmr"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Imports the file once per iteration into a store that holds the shipped libraries.
void importEach(benchmark::State &state, const QString &name, const std::function<QByteArray()> &make)
{
    QTemporaryDir store;
    QTemporaryDir files;
    openStoreWithLibraries(store);
    const QString path = QDir(files.path()).filePath(name);
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(make());
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
    for (auto _ : state) {
        BRWFileImportExportManager::sharedInstance().importFilesAtURLS({ QUrl::fromLocalFile(path) });
        OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
    }
    BRWCoreDataModel::sharedInstance().undoManager()->removeAllActions();
    BRWCoreDataModel::sharedInstance().resetForTesting();
}

void BM_StoreOnly(benchmark::State &state)
{
    QTemporaryDir store;
    openStoreWithLibraries(store);
    for (auto _ : state)
        benchmark::DoNotOptimize(BRWCoreDataModel::sharedInstance().mainObjectContext());
    BRWCoreDataModel::sharedInstance().resetForTesting();
}
BENCHMARK(BM_StoreOnly)->Iterations(1);

void BM_PicturesOverTheFileBudget(benchmark::State &state)
{
    importEach(state, "pictures.zm2", [] { return zm2WithPictures(5600, 16); });
}
BENCHMARK(BM_PicturesOverTheFileBudget)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PicturesWithinTheFileBudget(benchmark::State &state)
{
    importEach(state, "pictures.zm2", [] { return zm2WithPictures(3400, 4); });
}
BENCHMARK(BM_PicturesWithinTheFileBudget)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ZmrEmptyBatches(benchmark::State &state)
{
    importEach(state, "batches.zmr", [&state] { return zmrWithEmptyBatches(int(state.range(0))); });
}
BENCHMARK(BM_ZmrEmptyBatches)
    ->Arg(100)
    ->Arg(200)
    ->Arg(520)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_ZmrXmlValues(benchmark::State &state)
{
    importEach(state, "values.zmr", [] { return zmrWithValues(250'001); });
}
BENCHMARK(BM_ZmrXmlValues)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ZmrSharedArrays(benchmark::State &state)
{
    importEach(state, "shared.zmr", sharedArrays);
}
BENCHMARK(BM_ZmrSharedArrays)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EarlierRecipeListSharedArrays(benchmark::State &state)
{
    const QByteArray bytes = sharedArrays();
    for (auto _ : state) {
        QString error;
        benchmark::DoNotOptimize(PropertyList::read(bytes, &error));
    }
}
BENCHMARK(BM_EarlierRecipeListSharedArrays)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SvgPicture(benchmark::State &state)
{
    importEach(state, "svg.zm2",
        [] { return HostileFiles::zm2WithPicture("SVG", HostileFiles::svgShowing("/etc/hostname")); });
}
BENCHMARK(BM_SvgPicture)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_JpegOfManyScans(benchmark::State &state)
{
    importEach(state, "scans.zm2",
        [] { return HostileFiles::zm2WithPicture("Scans", HostileFiles::jpegWithRepeatedScan(3000)); });
}
BENCHMARK(BM_JpegOfManyScans)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ProgressiveColourJpeg(benchmark::State &state)
{
    importEach(state, "progressive.zm2", [] {
        return HostileFiles::zm2WithPicture(
            "Progressive", HostileFiles::progressiveJpegClaiming(10'900, 10'900));
    });
}
BENCHMARK(BM_ProgressiveColourJpeg)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_NestingBehindDoctype(benchmark::State &state)
{
    importEach(state, "nesting.zmr", [] { return HostileFiles::zmrNestedBehindDoctype(200'000); });
}
BENCHMARK(BM_NestingBehindDoctype)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BeerXmlLongName(benchmark::State &state)
{
    importEach(state, "name.xml", [] { return HostileFiles::beerXml(1, 1, QByteArray(9'500'000, 'N')); });
}
BENCHMARK(BM_BeerXmlLongName)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BeerXmlRecords(benchmark::State &state)
{
    importEach(state, "records.xml", [&state] { return HostileFiles::beerXml(1000, int(state.range(0))); });
}
BENCHMARK(BM_BeerXmlRecords)->Arg(225)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(1);

// The third set: files inside every cap whose bounds once counted the wrong things, each refused
// (or read within its bounds) by the one bound on the values a file may make.
void BM_Zm2EmptyHops(benchmark::State &state)
{
    importEach(state, "empty-hops.zm2",
        [] { return HostileFiles::zm2WithHops(QByteArray("{},").repeated(999'999) + "{}"); });
}
BENCHMARK(BM_Zm2EmptyHops)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Zm2DistinctHops(benchmark::State &state)
{
    importEach(state, "distinct-hops.zm2",
        [] { return HostileFiles::zm2WithHops(HostileFiles::distinctHops(200'000)); });
}
BENCHMARK(BM_Zm2DistinctHops)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RecRepeatedFermentables(benchmark::State &state)
{
    importEach(state, "records.rec", [] { return HostileFiles::recRecord(200'000, 0); });
}
BENCHMARK(BM_RecRepeatedFermentables)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RecStepCount(benchmark::State &state)
{
    importEach(state, "steps.rec", [] { return HostileFiles::recRecord(1, 300'000); });
}
BENCHMARK(BM_RecStepCount)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BeerXmlEmptyElements(benchmark::State &state)
{
    importEach(state, "elements.xml",
        [] { return HostileFiles::beerXmlWithNotes(QByteArray("<a/>").repeated(7'700'000)); });
}
BENCHMARK(BM_BeerXmlEmptyElements)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BeerXmlReferences(benchmark::State &state)
{
    importEach(state, "references.xml",
        [] { return HostileFiles::beerXmlWithNotes(QByteArray("&#38;").repeated(4'000'000)); });
}
BENCHMARK(BM_BeerXmlReferences)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BeerXmlNestedNotes(benchmark::State &state)
{
    importEach(state, "nested.xml", [] {
        return HostileFiles::beerXmlWithNotes(
            QByteArray("<a>").repeated(1'000'000) + QByteArray("</a>").repeated(1'000'000));
    });
}
BENCHMARK(BM_BeerXmlNestedNotes)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BeerXmlUtf16Records(benchmark::State &state)
{
    importEach(state, "utf16.xml", [] { return HostileFiles::utf16(HostileFiles::beerXml(1000, 64)); });
}
BENCHMARK(BM_BeerXmlUtf16Records)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_JpegComments(benchmark::State &state)
{
    importEach(state, "comments.zm2",
        [] { return HostileFiles::zm2WithPicture("Comments", HostileFiles::jpegWithComments(960)); });
}
BENCHMARK(BM_JpegComments)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HopPack(benchmark::State &state)
{
    importEach(state, "hops.ing", [&state] { return HostileFiles::hopPack(int(state.range(0))); });
}
BENCHMARK(BM_HopPack)->Arg(200'000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SharedChildrenZmr(benchmark::State &state)
{
    importEach(state, "shared-children.zmr", [] {
        QFile file(QStringLiteral(ZYMORA_SOURCE_DIR "/fuzz/corpus/property_list_binary/shared-children"));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    });
}
BENCHMARK(BM_SharedChildrenZmr)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
