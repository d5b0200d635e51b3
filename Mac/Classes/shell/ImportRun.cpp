// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ImportRun.h"

#include "kit/BRWNotificationNames.h"
#include "kit/ProgramStrings.h"
#include "platform/ReadablePaths.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

using namespace BRWNotificationNames;

namespace
{

// The file a notification names: its URL's local path, else the text as it stands.
QString importedPath(const Value &userInfo)
{
    const QString text = userInfo[BRWImportOperationURLKey].toString();
    const QUrl url(text);
    return url.isLocalFile() ? url.toLocalFile() : text;
}

} // namespace

QList<QUrl> ImportRun::start(const QStringList &paths)
{
    m_failed.clear();
    m_failures.clear();
    m_notes.clear();
    m_recipesImported = 0;
    m_filesBroughtIn = 0;
    m_filesFinished = 0;
    QList<QUrl> urls;
    for (const QString &path : paths)
        if (!path.isEmpty())
            urls.append(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    m_files = int(urls.size());
    return urls;
}

void ImportRun::noteFailure(const Value &userInfo)
{
    const QString path = importedPath(userInfo);
    m_failed.append(path);
    ++m_filesFinished;
    const QString reason = userInfo[BRWImportOperationReasonKey].toString();
    const QString name = ReadablePaths::shownFileName(path);
    m_failures.append(reason.isEmpty() ? name : QStringLiteral("%1: %2").arg(name, reason));
}

void ImportRun::noteSuccess(const Value &userInfo)
{
    ++m_filesFinished;
    const int imported = userInfo[BRWImportOperationRecipeCountKey].intValue();
    const int inFile = userInfo[BRWImportOperationRecipesInFileKey].intValue();
    m_recipesImported += imported;
    // A file of no recipes (an ingredient pack) that succeeded installed its ingredients.
    if (imported > 0 || inFile == 0)
        ++m_filesBroughtIn;
    QStringList problems;
    for (const Value &problem : userInfo[BRWImportOperationProblemsKey].items())
        problems << problem.toString();
    if (problems.isEmpty() && imported >= inFile)
        return;
    // A file of no recipes (an ingredient pack) is named alone.
    const QString name = ReadablePaths::shownFileName(importedPath(userInfo));
    QString line = inFile == 0 ? name
                               : ProgramStrings::text(QStringLiteral("%1: %2 of %3 recipes imported"))
                                     .arg(name, QString::number(imported), QString::number(inFile));
    for (const QString &problem : std::as_const(problems))
        line += QStringLiteral("\n    ") + problem;
    (imported < inFile ? m_failures : m_notes).append(line);
}

double ImportRun::progressForQueueCount(int count) const
{
    if (m_files == 0)
        return 0;
    return std::clamp(100.0 * (1.0 - double(count) / double(m_files)), 0.0, 100.0);
}

ImportRun::RecipeProgress ImportRun::progressWithinFile(const Value &userInfo) const
{
    if (m_files == 0)
        return {};
    const int done = userInfo[BRWImportOperationRecipeCountKey].intValue();
    const int total = std::max(1, userInfo[BRWImportOperationRecipesInFileKey].intValue());
    const int picturesDone = userInfo[BRWImportOperationPictureCountKey].intValue();
    const int pictures = std::max(0, userInfo[BRWImportOperationPicturesInFileKey].intValue());
    const double share = std::clamp(double(done + picturesDone) / (total + pictures), 0.0, 1.0);
    return { 100.0 * (m_filesFinished + share) / m_files, m_recipesImported + done, picturesDone, pictures };
}

ImportRun::Report ImportRun::finish()
{
    m_files = 0;
    m_failed.clear();
    const QStringList failures = std::exchange(m_failures, {});
    const QStringList notes = std::exchange(m_notes, {});
    if (failures.isEmpty() && notes.isEmpty())
        return {};
    QString report;
    for (const QString &line : failures)
        report += QStringLiteral("%1\n").arg(line);
    if (!failures.isEmpty() && !notes.isEmpty())
        report
            += QStringLiteral("\n") + ProgramStrings::text(QStringLiteral("Notes:")) + QStringLiteral("\n");
    for (const QString &line : notes)
        report += QStringLiteral("%1\n").arg(line);
    if (m_recipesImported > 0)
        report += QStringLiteral("\n")
            + ProgramStrings::text(QStringLiteral("Recipes imported: %1")).arg(m_recipesImported);
    if (m_filesBroughtIn == 0)
        return { ProgramStrings::text(QStringLiteral("Nothing Was Imported")),
            ProgramStrings::text(QStringLiteral("Nothing could be imported:\n\n%1")).arg(report) };
    return { ProgramStrings::text(QStringLiteral("Import Completed")),
        (failures.isEmpty()
                ? ProgramStrings::text(QStringLiteral("The import completed with some notes:\n\n%1"))
                : ProgramStrings::text(QStringLiteral("The import completed with some failures:\n\n%1")))
            .arg(report) };
}
