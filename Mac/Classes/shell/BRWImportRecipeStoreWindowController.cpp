// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/BRWImportRecipeStoreWindowController.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/FigureBounds.h"
#include "calculations/LocalizedString.h"
#include "calculations/TextBounds.h"
#include "kit/BRWBusyController.h"
#include "kit/BRWDefaultsCatalogue.h"
#include "kit/FilePanel.h"
#include "kit/WindowAdditions.h"
#include "platform/AlertService.h"
#include "platform/OperationQueue.h"
#include "platform/PropertyList.h"
#include "platform/PropertyListRecords.h"
#include "platform/UserDefaults.h"
#include "platform/WorkerThreads.h"
#include "recipes/BRWRecipeDataStoreImportOperation.h"
#include "recipes/BRWRecipes.h"
#include "recipes/RecipeStoreImport.h"
#include "store/BRWCachingModel.h"
#include "store/BRWCachingModelDataStoreImportOperation.h"
#include "store/BRWEarlierVersionLists.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

const QString RecipesFile = QStringLiteral("Recipes.plist");
constexpr int StepPerLibrary = 10;

QString text(const char *english)
{
    return Localized_String(QString::fromUtf8(english));
}

// The property list of a file of the folder: the list's root, its texts cut to their bounds, its figures
// that are no numbers within their ranges taken out and those read from texts that hold more than a number
// stored as that number (each, if any, said in *cut); null with the reason when it cannot be read. A list
// of a whole recipe store takes a second or two to read, on a worker thread while the window and Quit are
// answered: a Quit meanwhile gives null with *quit set, and the program ends without waiting.
Value readList(const QString &path, QString *reason, QStringList *cut, bool *quit)
{
    if (!QFileInfo::exists(path)) {
        *reason = text("the file is missing");
        return Value();
    }
    struct Reading {
        Value root;
        QString error;
        QString cut;
        QString outOfRange;
        QString readFrom;
    };
    auto reading = std::make_shared<Reading>();
    *quit = !WorkerThreads::runAnsweringEvents([reading, path] {
        reading->root = PropertyList::readStoreListFile(path, &reading->error);
        if (reading->root.isDictionary()) {
            const QString name = QFileInfo(path).fileName();
            reading->cut = TextBounds::report(name, TextBounds::cutLongTexts(reading->root));
            QStringList readFrom;
            reading->outOfRange = FigureBounds::report(
                name, FigureBounds::leaveOutOfRange(reading->root, Value(), &readFrom));
            reading->readFrom = FigureBounds::readReport(name, readFrom);
        }
    });
    if (*quit)
        return Value();
    if (!reading->root.isDictionary()) {
        *reason = reading->error.isEmpty() ? text("it is not a Zymora data file")
                                           : text("it is damaged (%1)").arg(reading->error);
        return Value();
    }
    if (!reading->cut.isEmpty())
        cut->append(reading->cut);
    if (!reading->outOfRange.isEmpty())
        cut->append(reading->outOfRange);
    if (!reading->readFrom.isEmpty())
        cut->append(reading->readFrom);
    return reading->root;
}

} // namespace

BRWImportRecipeStoreWindowController::BRWImportRecipeStoreWindowController(QWidget *parent)
    : QDialog(parent)
{
    auto *layout = new QVBoxLayout(this);
    m_instructionsText = new QLabel(this);
    m_instructionsText2 = new QLabel(this);
    for (QLabel *label : { m_instructionsText, m_instructionsText2 }) {
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
    }
    layout->addSpacing(12);
    m_defaultButton = new QPushButton(this);
    m_movedButton = new QPushButton(this);
    m_examplesButton = new QPushButton(this);
    m_nothingButton = new QPushButton(this);
    for (QPushButton *button : { m_defaultButton, m_movedButton, m_examplesButton, m_nothingButton }) {
        button->setAutoDefault(false);
        layout->addWidget(button);
    }
    connect(m_defaultButton, &QPushButton::clicked, this,
        &BRWImportRecipeStoreWindowController::installFromDefault);
    connect(
        m_movedButton, &QPushButton::clicked, this, &BRWImportRecipeStoreWindowController::installFromMoved);
    connect(m_examplesButton, &QPushButton::clicked, this,
        &BRWImportRecipeStoreWindowController::installExamples);
    connect(m_nothingButton, &QPushButton::clicked, this, &BRWImportRecipeStoreWindowController::doNothing);
    setFixedWidth(480);
    windowDidLoad();
}

BRWImportRecipeStoreWindowController::~BRWImportRecipeStoreWindowController() = default;

QString BRWImportRecipeStoreWindowController::oldAppSupportFolder()
{
    return QDir::home().filePath(QStringLiteral("Library/Application Support/Zymora"));
}

bool BRWImportRecipeStoreWindowController::isDataFolder(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(QDir(folder).filePath(RecipesFile)).isFile();
}

QStringList BRWImportRecipeStoreWindowController::storeNames()
{
    QStringList names;
    for (const BRWEarlierVersionLists::List &list : BRWEarlierVersionLists::all())
        names.append(list.name);
    return names;
}

void BRWImportRecipeStoreWindowController::windowDidLoad()
{
    setWindowTitle(text("Welcome"));
    m_instructionsText->setText(text(
        "Zymora has installed its default set of ingredients and settings. If you used a previous version "
        "of Zymora you can now install your old recipes, ingredients, profiles, mash schedules etc. These "
        "will be moved into new locations and this will prevent access from older versions of "
        "Zymora."));
    m_defaultButton->setText(text("Import my data - I have not changed the data folder"));
    m_movedButton->setText(text("Import my data - I have changed the data folder"));
    // The button is named, not counted: which buttons show depends on what the brewer has.
    m_instructionsText2->setText(text(
        "If you chose to have your old data stored somewhere other than the default location (for example "
        "your dropbox folder), click \"%1\" and navigate to that location.")
                                     .arg(m_movedButton->text()));
    m_examplesButton->setText(text("Install the example recipes"));
    m_nothingButton->setText(text("Do not install anything"));
    // Without an earlier data folder in its default place, its button goes and the window
    // shrinks with it (the layout closes the gap).
    m_defaultButton->setVisible(isDataFolder(oldAppSupportFolder()));
}

void BRWImportRecipeStoreWindowController::present()
{
    if (QWidget *main = WindowAdditions::mainWindow()) {
        // A child window of the main window, above it.
        setParent(main, Qt::Dialog);
    }
    // Sized as it is shown, not as it is made: laying its wrapped texts out takes the main
    // thread a few milliseconds, which a first start makes it while the window settles.
    adjustSize();
    setWindowOpacity(0);
    WindowAdditions::centreAndShow(this);
    auto *fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(250);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void BRWImportRecipeStoreWindowController::installFromDefault()
{
    installFromFolder(oldAppSupportFolder());
}

void BRWImportRecipeStoreWindowController::installFromMoved()
{
    const QString folder = m_folderChooser
        ? m_folderChooser()
        : FilePanel::chooseFolder(
            this, text("Select folder containing Zymora data to import"), QFileDialog::ReadOnly);
    if (folder.isEmpty())
        return;
    if (!isDataFolder(folder)) {
        AlertService::report(text("No Zymora Data"),
            text("The folder \"%1\" holds no \"Recipes.plist\", so it is not a Zymora data folder. Nothing "
                 "was "
                 "imported.")
                .arg(QDir::toNativeSeparators(folder)),
            { text("OK") }, AlertService::Style::Warning);
        return;
    }
    installFromFolder(folder);
}

void BRWImportRecipeStoreWindowController::startBusy()
{
    BRWBusyController &busy = BRWBusyController::sharedController();
    busy.startBusy(text("Installing..."), QString());
    busy.setIndicatorDeterminate(true);
    setProgress(0);
}

void BRWImportRecipeStoreWindowController::installFromFolder(const QString &folder)
{
    m_importFolderPath = folder;
    m_skippedFiles.clear();
    m_leftOutRecipes.clear();
    m_broughtIn = 0;
    startBusy();
    m_completedOperations = 0;
    m_importQueue = &OperationQueue::mainQueue();
    for (const BRWEarlierVersionLists::List &list : BRWEarlierVersionLists::all()) {
        const auto operation = importOperationForStoreName(list.name, folder, list.library());
        if (!operation)
            return; // quitting: the offer is made again at the next start
        m_importQueue->addOperation(operation);
    }
}

std::shared_ptr<BRWCachingModelDataStoreImportOperation>
BRWImportRecipeStoreWindowController::importOperationForStoreName(
    const QString &name, const QString &folderPath, BRWCachingModel &library)
{
    const QString fileName = name + QStringLiteral(".plist");
    QString reason;
    bool quit = false;
    const Value root = readList(QDir(folderPath).filePath(fileName), &reason, &m_leftOutRecipes, &quit);
    if (quit)
        return nullptr;
    Value list = root.isNull() ? Value() : root[name];
    if (!root.isNull() && !list.isDictionary()) {
        reason = text("it holds no %1 list").arg(name);
        list = Value();
    }
    if (!reason.isEmpty())
        m_skippedFiles.append(QStringLiteral("%1: %2").arg(fileName, reason));
    // With nothing to read the operation imports nothing and still counts as a step.
    auto operation = library.importOperationForDictionary(list.isNull() ? Value::dictionary() : list);
    QPointer<BRWImportRecipeStoreWindowController> self(this);
    // The operation tells its observers itself, so it is there to ask.
    operation->addFinishedObserver([self, done = operation.get()] {
        if (!self)
            return;
        self->m_broughtIn += done->importedItems();
        self->operationFinished();
    });
    return operation;
}

void BRWImportRecipeStoreWindowController::operationFinished()
{
    ++m_completedOperations;
    updateProgress();
    if (m_completedOperations == int(BRWEarlierVersionLists::all().size())) {
        importRecipesStep();
        m_importQueue = nullptr;
    }
}

void BRWImportRecipeStoreWindowController::updateProgress()
{
    setProgress(m_completedOperations * StepPerLibrary);
}

void BRWImportRecipeStoreWindowController::setProgress(double percent)
{
    BRWBusyController::sharedController().setProgress(percent);
    emit progressChanged(percent);
}

void BRWImportRecipeStoreWindowController::progressHandler(float fraction)
{
    const double done = m_completedOperations * StepPerLibrary;
    setProgress((100.0 - done) * double(fraction) + done);
}

void BRWImportRecipeStoreWindowController::completionHandler()
{
    setProgress(100);
    offerAnswered();
    BRWBusyController::sharedController().stopBusy();
    QStringList reasons = m_skippedFiles + m_leftOutRecipes;
    // Every list of the folder was readable and empty, or the shipped examples were not there.
    if (m_broughtIn == 0 && reasons.isEmpty())
        reasons << (m_importFolderPath.isEmpty()
                ? text("the example recipes could not be read")
                : QStringLiteral("%1: %2").arg(RecipesFile, text("it holds no recipes")));
    m_importFolderPath.clear();
    // Closed, not merely hidden, so that a program whose other windows are gone ends with it.
    close();
    // Titled as completed only where something came in; and everything readable was imported only
    // when no recipe was left out as well.
    if (m_broughtIn == 0)
        AlertService::report(text("Nothing Was Imported"),
            text("Nothing could be imported:\n\n%1").arg(reasons.join(QLatin1Char('\n'))), { text("OK") },
            AlertService::Style::Warning);
    else if (!m_leftOutRecipes.isEmpty())
        AlertService::report(text("Import Completed"),
            text("Not everything could be imported. These were left out:\n\n%1")
                .arg(reasons.join(QLatin1Char('\n'))),
            { text("OK") }, AlertService::Style::Warning);
    else if (!m_skippedFiles.isEmpty())
        AlertService::report(text("Import Completed"),
            text("Everything that could be read was imported. These files were skipped:\n\n%1")
                .arg(m_skippedFiles.join(QLatin1Char('\n'))),
            { text("OK") }, AlertService::Style::Warning);
    emit importFinished();
}

void BRWImportRecipeStoreWindowController::importRecipesStep()
{
    // The recipe list is read once through on a worker thread, a recipe at a time, to see that it
    // can be read within its bounds; the import then reads it again as it stores each recipe.
    const QString path = QDir(m_importFolderPath).filePath(RecipesFile);
    auto survey = std::make_shared<PropertyListRecords::Survey>();
    if (QFileInfo::exists(path) && !WorkerThreads::runAnsweringEvents([survey, path] {
            *survey = PropertyListRecords::survey(path);
        }))
        return; // quitting: the offer is made again at the next start
    QString reason;
    if (!QFileInfo::exists(path))
        reason = text("the file is missing");
    else if (!survey->readable)
        reason = survey->error.isEmpty() ? text("it is not a Zymora data file")
                                         : text("it is damaged (%1)").arg(survey->error);
    if (!reason.isEmpty())
        m_skippedFiles.append(QStringLiteral("%1: %2").arg(RecipesFile, reason));
    QPointer<BRWImportRecipeStoreWindowController> self(this);
    BRWRecipes &recipes = BRWRecipes::sharedInstance();
    RecipeStoreImport::ProgressHandler progress = [self](float fraction) {
        if (self)
            self->progressHandler(fraction);
    };
    RecipeStoreImport::CompletionHandler completion = [self, &recipes] {
        if (!self)
            return;
        const auto operation = recipes.recipeStoreImport().importOp();
        if (operation && !operation->cutTexts().isEmpty())
            self->m_leftOutRecipes.append(TextBounds::report(RecipesFile, operation->cutTexts()));
        if (operation && !operation->outOfRangeFigures().isEmpty())
            self->m_leftOutRecipes.append(FigureBounds::report(RecipesFile, operation->outOfRangeFigures()));
        if (operation && !operation->figuresReadFromText().isEmpty())
            self->m_leftOutRecipes.append(
                FigureBounds::readReport(RecipesFile, operation->figuresReadFromText()));
        if (operation && !operation->readError().isEmpty())
            self->m_leftOutRecipes.append(QStringLiteral("%1: %2").arg(
                RecipesFile, text("it could not be read to its end (%1)").arg(operation->readError())));
        if (operation && operation->skippedEntries() > 0)
            self->m_skippedFiles.append(QStringLiteral("%1: %2").arg(RecipesFile,
                text("%n entries could not be read")
                    .replace(QStringLiteral("%n"), QString::number(operation->skippedEntries()))));
        if (operation) {
            for (const QString &recipe : operation->leftOutRecipes())
                self->m_leftOutRecipes.append(QStringLiteral("%1: %2").arg(RecipesFile, recipe));
            self->m_broughtIn += operation->importedEntries();
        }
        self->completionHandler();
    };
    RecipeStoreImport &import = recipes.recipeStoreImport();
    const auto count = survey->records.find(BRWRecordKeys::Recipes);
    if (survey->readable)
        import.unbundleRecipesFromList(path, count == survey->records.end() ? 0 : count->second,
            std::move(progress), std::move(completion));
    else
        import.unbundleRecipesFromDictionary(Value::dictionary(), std::move(progress), std::move(completion));
}

void BRWImportRecipeStoreWindowController::installExamples()
{
    m_skippedFiles.clear();
    m_leftOutRecipes.clear();
    m_broughtIn = 0;
    m_completedOperations = 0;
    startBusy();
    QPointer<BRWImportRecipeStoreWindowController> self(this);
    BRWRecipes::sharedInstance().recipeStoreImport().unbundleExamplesWithProgressHandler(
        [self](float fraction) {
            if (self)
                self->progressHandler(fraction);
        },
        [self] {
            if (!self)
                return;
            if (const auto operation = BRWRecipes::sharedInstance().recipeStoreImport().importOp())
                self->m_broughtIn += operation->importedEntries();
            self->completionHandler();
        });
}

void BRWImportRecipeStoreWindowController::offerAnswered()
{
    UserDefaults::standard().remove(BRWDefaultsCatalogue::FirstRunOfferPending);
    UserDefaults::standard().synchronize();
}

void BRWImportRecipeStoreWindowController::doNothing()
{
    offerAnswered();
    close();
}
