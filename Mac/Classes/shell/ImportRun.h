// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QList>
#include <QStringList>
#include <QUrl>

// The bookkeeping of one run of file imports, apart from what the brewer sees: the files handed
// to the import queue, the files finished, the recipes imported, and a report line for each file
// that failed or left recipes out (a failure) or that was imported whole with something to say of
// it (a note: a text cut, a picture or record left out of a recipe, a value worked out). The
// application delegate feeds it the import notifications' user info and shows what it answers
// (the busy window's progress and status, the closing report). Widget-free, main thread.
class ImportRun
{
public:
    // Starts a run of the files (empty paths are skipped) and answers their URLs for the queue.
    // Nothing to import answers none and starts no run (no queue status would come to end it).
    QList<QUrl> start(const QStringList &paths);
    // Whether a run waits for the queue to empty.
    bool isRunning() const { return m_files > 0; }
    // The files of the running run (0 when none runs).
    int files() const { return m_files; }
    // The files of this run that failed so far (none once the run ended).
    QStringList failedFiles() const { return m_failed; }

    // A file failed or was imported (the import notifications' user info).
    void noteFailure(const Value &userInfo);
    void noteSuccess(const Value &userInfo);

    // The progress (0 to 100) when this many operations are still queued. The queue also carries
    // exports and other imports, so the count may exceed the files of the run: the progress stays
    // within 0 to 100 whatever it says.
    double progressForQueueCount(int count) const;
    // While a file is stored recipe by recipe and then picture by picture (the progress
    // notification's user info): the progress (the files done and the share of this file's recipes
    // and pictures stored so far), the recipes of the run imported until now, and this file's
    // pictures stored (or left out) so far and brought in all.
    struct RecipeProgress {
        double percent = 0;
        int recipesImported = 0;
        int picturesDone = 0;
        int pictures = 0;
    };
    RecipeProgress progressWithinFile(const Value &userInfo) const;

    // The closing report: its title and its text.
    struct Report {
        QString title;
        QString text;
        bool isEmpty() const { return text.isEmpty(); }
    };
    // Ends the run once the queue is empty and answers its report: the failures (a line per file
    // that failed or left recipes out), then the notes, then the recipes imported; it opens with
    // "some failures" only when there are any. A run that brought nothing in (every file refused,
    // or no recipe of any file imported) says so in its title and first line rather than that the
    // import completed. Empty when there is nothing to report.
    Report finish();

private:
    int m_files = 0;
    int m_filesFinished = 0;
    int m_recipesImported = 0;
    // Files that brought something in: a recipe, or an ingredient pack.
    int m_filesBroughtIn = 0;
    QStringList m_failed;
    QStringList m_failures;
    QStringList m_notes;
};
