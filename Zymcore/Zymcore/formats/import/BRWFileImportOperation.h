// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Operation.h"
#include "platform/Value.h"

#include <QImage>
#include <QUrl>

#include <vector>

// Imports one file, chosen by its extension: a recipe ("xml", "rec", "zmr", "zm2") becomes a new
// recipe with its batches and pictures in one undoable step named "Import Recipe"; an ingredient
// pack ("ing") is installed into its library. A recipe imported as part of a run on the import
// queue is saved with the whole run when it ends (BRWFileImportExportManager); one run outside a
// queue saves at once. Every check of the file comes before the first change
// to the store, so a file that fails leaves the store as it was. Each run that is not cancelled
// posts exactly one of BRWImportOperationSucceededNotification and
// BRWImportOperationFailedNotification.
class BRWFileImportOperation : public Operation {
public:
    explicit BRWFileImportOperation(const QUrl &url = QUrl());

    QUrl url() const { return m_url; }

    void postFailedNotification();

    // The equipment-profile rule: a recipe (or a batch's "ModifiedRecipe") keeps its profile only
    // when it is already specific to it or still matches the stored profile it names.
    static void checkProfileForRecipeOrBatch(Value dictionary, bool isBatch);
    static void createNewSpecificProfileForRecipeOrBatch(Value dictionary, bool isBatch);

    // The parsed BeerXML or REC record mapped onto a new recipe (BRWFileImportOperationMapping.cpp).
    static Value processParsedRecipe(const Value &parsed);
    // Closest-name rule over texts (no key) or dictionaries (their value under the key); -1 for a
    // missing or empty array.
    static long long indexOfMostSimilarObjectToString(const QString &text, const Value &array, const QString &key = QString());

    // Larger files are refused before they are read: no recipe or pack comes near this.
    static constexpr qint64 kMaximumFileSize = 256LL * 1024 * 1024;

protected:
    void main() override;

private:
    void postSucceededNotification();
    // The recipe dictionary the file holds, or null (nothing changed yet).
    Value readRecipe(const QString &extension, const QByteArray &bytes);
    // False (nothing stored) when the store is not open.
    bool storeRecipe(Value recipe);
    void saveOrLeaveToRun();

    QUrl m_url;
};
