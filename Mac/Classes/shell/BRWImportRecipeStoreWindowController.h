// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class BRWCachingModel;
class BRWCachingModelDataStoreImportOperation;
class OperationQueue;
class QLabel;
class QPushButton;

// The welcome window of a first run. The store has just been made and holds the shipped
// libraries; the window offers, once, to bring in what the brewer had before: the data folder of
// an earlier version (in its default place or a folder the brewer picks), or the example recipes,
// or nothing. A folder import takes seven library lists one after another, then the recipes, with
// the progress in the shared busy window (10 per list up to 70, then the recipes up to 100).
// Lists it cannot read (missing, damaged or not a Zymora list) are skipped and named at the end;
// the store keeps what it had for them. An import that brought nothing in says so, with the reasons.
class BRWImportRecipeStoreWindowController : public QDialog
{
    Q_OBJECT
public:
    explicit BRWImportRecipeStoreWindowController(QWidget *parent = nullptr);
    ~BRWImportRecipeStoreWindowController() override;

    // The earlier version's data folder: "Library/Application Support/Zymora" in the home folder.
    static QString oldAppSupportFolder();
    // A folder holding "Recipes.plist".
    static bool isDataFolder(const QString &folder);
    // The seven library lists in import order.
    static QStringList storeNames();

    // Places the window over the main window and shows it, fading in.
    void present();

    void installFromDefault();
    void installFromMoved();
    void installExamples();
    void doNothing();
    // The offer is answered (imported, examples installed or declined): it is not made again.
    static void offerAnswered();
    void installFromFolder(const QString &folder);

    // The import of one list of the folder into the library; it imports nothing when the list
    // cannot be read (the reason joins skippedFiles()), and there is none when Quit came while the
    // list was read.
    std::shared_ptr<BRWCachingModelDataStoreImportOperation> importOperationForStoreName(
        const QString &name, const QString &folderPath, BRWCachingModel &library);
    void importRecipesStep();
    void updateProgress();

    // Where "I have changed the data folder" looks; by default a folder panel.
    void setFolderChooser(std::function<QString()> chooser) { m_folderChooser = std::move(chooser); }
    int completedOperations() const { return m_completedOperations; }
    QString importFolderPath() const { return m_importFolderPath; }
    // "file: reason" of each file the running or last import could not take.
    QStringList skippedFiles() const { return m_skippedFiles; }
    QPushButton *defaultButton() const { return m_defaultButton; }
    QPushButton *movedButton() const { return m_movedButton; }
    QPushButton *examplesButton() const { return m_examplesButton; }
    QPushButton *nothingButton() const { return m_nothingButton; }

signals:
    // Every value the busy window's indicator is given, 0 to 100.
    void progressChanged(double percent);
    // The import or the example installation has ended and the window is hidden.
    void importFinished();

private:
    void windowDidLoad();
    void operationFinished();
    void setProgress(double percent);
    void progressHandler(float fraction);
    void completionHandler();
    void startBusy();

    QLabel *m_instructionsText = nullptr;
    QLabel *m_instructionsText2 = nullptr;
    QPushButton *m_defaultButton = nullptr;
    QPushButton *m_movedButton = nullptr;
    QPushButton *m_examplesButton = nullptr;
    QPushButton *m_nothingButton = nullptr;
    OperationQueue *m_importQueue = nullptr;
    int m_completedOperations = 0;
    QString m_importFolderPath;
    QStringList m_skippedFiles;
    QStringList m_leftOutRecipes; // recipes of a readable file that could not be imported
    int m_broughtIn = 0; // library items, recipes and groups stored by the running import
    std::function<QString()> m_folderChooser;
};
