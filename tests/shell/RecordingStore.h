// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/ProgramStore.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"

#include <QStringList>

// A store that records what the shell asks of it. Opening it can behave like a store file created
// on this launch: it then posts the reload and first-run notifications, as the real store does.
class RecordingStore : public ProgramStore
{
public:
    explicit RecordingStore(bool createdOnOpen = false)
        : m_createdOnOpen(createdOnOpen)
    {
    }

    void setDataStorage(int mode) override { calls << QStringLiteral("setDataStorage %1").arg(mode); }
    bool openStore() override
    {
        calls << QStringLiteral("open");
        registeredKeysAtOpen = UserDefaults::standard().registeredDefaults().keys();
        if (m_createdOnOpen && !m_opened) {
            NotificationCenter::defaultCenter().post(ReloadNowNotification, this);
            NotificationCenter::defaultCenter().post(FirstRunNotification, this);
        }
        m_opened = true;
        return true;
    }
    void checkVersionsAndUpdateIfNecessary() override { calls << QStringLiteral("checkVersions"); }
    void installInitialState() override { calls << QStringLiteral("installInitialState"); }
    void save() override { calls << QStringLiteral("save"); }
    bool saveAndClose() override
    {
        calls << QStringLiteral("save and close");
        return true;
    }
    void removeUnreferencedPictureFiles() override { calls << QStringLiteral("tidy pictures"); }
    UndoManager *undoManager() override { return &undo; }
    QString storeFolder() override { return folder; }
    QString lastSaveFailure() override { return saveFailure; }
    bool reserveStoreFolder(QString *reason, bool *inUse) override
    {
        *reason = reserveRefusal;
        *inUse = reserveInUse;
        return reserveRefusal.isEmpty();
    }

    QStringList calls;
    QStringList registeredKeysAtOpen;
    UndoManager undo;
    QString folder = QStringLiteral("/nonexistent/Zymora2");
    QString saveFailure;
    // Why the data folder cannot be claimed (empty: it can), and whether another program holds it.
    QString reserveRefusal;
    bool reserveInUse = false;

private:
    bool m_createdOnOpen;
    bool m_opened = false;
};
