// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/BRWSyncRoleHost.h"

#include "calculations/BRWRecordKeys.h"
#include "sync/BRWSyncPayloads.h"
#include "sync/BRWSyncServerDelegate.h"
#include "sync/SyncVocabulary.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSync)

void BRWSyncRoleHost::report(const QString &text)
{
    qCInfo(lcSync).noquote() << text;
    if (BRWSyncServerDelegate *coordinator = delegate())
        coordinator->serverStatusMessage(text, 0, 1);
}

void BRWSyncRoleHost::reportUnreceivedChanges(
    const QString &kind, const std::function<Value(const QString &)> &heldHere)
{
    const BRWSyncBaseline &since = baseline();
    for (const bool overtaken : { true, false })
        for (const auto &[uuid, given] :
            (overtaken ? since.overtakenOf(kind) : since.heldBackOf(kind)).map()) {
            // Changed here since, against a change there: the merge weighs the two and names them.
            // Against the copy the partner still holds, the record's copy again, it weighs nothing.
            const Value mine = heldHere(uuid);
            if (!mine.isDictionary()
                || (overtaken
                    && !BRWSyncBaseline::sameOfferedDate(BRWSyncPayloads::dateLastModified(mine), given)))
                continue;
            const QString described = SyncVocabulary::kindItemDescription(kind, mine);
            report(overtaken ? SyncVocabulary::overtakenReport(described)
                             : SyncVocabulary::heldBackReport(described));
        }
}

void BRWSyncRoleHost::reportLeftOut(const QString &kind, const std::vector<BRWSyncPayloads::LeftOut> &leftOut)
{
    for (const BRWSyncPayloads::LeftOut &entry : leftOut)
        if (m_namedLeftOut.insert({ kind, entry.uuid }).second)
            report(SyncVocabulary::unreadableDateReport(kind, entry.entry, entry.dateText));
}

bool BRWSyncRoleHost::leftOutForItsDate(const Value &payload)
{
    static const QString kKinds[]
        = { BRWSyncBaseline::Recipes, BRWSyncBaseline::Batches, BRWSyncBaseline::Pictures };
    const long long type
        = payload[BRWRecordKeys::Type].isInteger() ? payload[BRWRecordKeys::Type].longLongValue() : -1;
    // An item without a proper kind or identity is refused whole when it is stored.
    if (type < 0 || type > 2 || !BRWSyncPayloads::isCanonicalUUID(payload[BRWRecordKeys::UUID]))
        return false;
    std::optional<QString> dateText = BRWSyncPayloads::unreadableDate(payload);
    // A recipe or batch is stored with its modification date, which the next exchange goes by.
    if (!dateText && (type == 0 || type == 1) && payload[BRWRecordKeys::DateLastModified].isNull())
        dateText = QString();
    if (!dateText)
        return false;
    reportLeftOut(kKinds[type], { { payload[BRWRecordKeys::UUID].toString(), payload, *dateText } });
    return true;
}
