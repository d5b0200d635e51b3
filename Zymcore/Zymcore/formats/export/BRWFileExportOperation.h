// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Operation.h"
#include "platform/Value.h"

#include <QString>

// Writes one export: a recipe or batch as a new file in the chosen folder, in the format of its
// BRWExportFileType, or an array of ingredient items as one ING pack at the chosen file. A file
// already there is never overwritten (the name gets "-1", "-2", ... before its extension), and the
// name comes from the item's title with every "/" and "." taken out, so it stays inside the folder.
// Problems are logged as "-[BRWFileExportOperation main] <message>"; a file that cannot be written
// (or a folder that is gone) is also told to the user, once per run (BRWExportFailureReport), and
// leaves no partial file.
class BRWFileExportOperation : public Operation
{
public:
    BRWFileExportOperation(const Value &item, const QString &path, qint32 fileType);

    Value item() const { return m_item; }
    QString path() const { return m_path; }

    // The path when nothing is there, else the first free "-N" variant; empty for an empty path.
    static QString uniquePathForPath(const QString &path);
    // The file name stem an item is exported under.
    static QString baseNameForItem(const Value &item);

protected:
    void main() override;

private:
    void log(const QString &message) const;
    // The target in the folder for the extension, or empty (logged) when the folder is unusable.
    QString targetInFolder(const QString &extension, const QString &folderMessage) const;
    void exportRecipeFile(bool zm2);
    void exportIngredientPack();
    void exportWithWriter(const QString &extension, const QString &folderMessage);
    void exportPage(bool pdf);

    Value m_item;
    QString m_path;
    qint32 m_fileType;
};
