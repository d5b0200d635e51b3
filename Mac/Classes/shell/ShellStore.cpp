// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ShellStore.h"

#include "platform/UndoManager.h"

#include <QDebug>
#include <QDir>
#include <QStandardPaths>

const QString ShellStore::DidSaveNotification = QStringLiteral("CoreDataModelDidSaveNotification");
const QString ShellStore::DidSaveFailedNotification = QStringLiteral("CoreDataModelDidSaveFailedNotification");
const QString ShellStore::FirstRunNotification = QStringLiteral("CoreDataModelFirstRunNotification");
const QString ShellStore::ReloadNowNotification = QStringLiteral("CoreDataModelReloadNowNotification");

namespace {

// SEAM(store): forwards to BRWCoreDataModel once the store is part of the build. Until then the
// program runs without a store: nothing opens and nothing is saved.
class CoreDataModelStore final : public ShellStore {
public:
    void setDataStorage(int mode) override { m_mode = mode; }
    void openStore() override { qInfo() << "store: not available in this build"; }
    void checkVersionsAndUpdateIfNecessary() override {}
    void installInitialState() override {}
    void save() override {}
    UndoManager *undoManager() override { return &m_undo; }
    QString storeFolder() override
    {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
            .filePath(QStringLiteral("Zymora2"));
    }

private:
    int m_mode = 0;
    UndoManager m_undo;
};

} // namespace

ShellStore &ShellStore::standard()
{
    static CoreDataModelStore store;
    return store;
}
