// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/SyncVocabulary.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/FigureBounds.h"
#include "calculations/LocalizedString.h"
#include "calculations/Safety.h"
#include "calculations/TextBounds.h"
#include "platform/ValueBounds.h"
#include "sync/BRWSyncBaseline.h"
#include "sync/BRWSyncDataStore.h"

#include <QLoggingCategory>
#include <QRegularExpression>

#include <charconv>
#include <cmath>

// Codes the payloads of a sync exchange to bytes and back, and words the lines that tell the
// brewer what became of an item. Incoming bytes pass through dictionaryFromData, which reads them,
// reads again with unrepresentable numbers replaced if that failed, bounds the texts and figures,
// and returns a tree or null. The reports take either a kind and a record or a ready description;
// for the former, kindItemDescription picks the noun and itemDescription the name or identity. The
// text is then put into a translated sentence. Nothing is kept between calls: the shared data are
// constant tables, and the position in the library table ties a message tag to its library.
Q_DECLARE_LOGGING_CATEGORY(lcSync)

const QString SyncVocabulary::SyncCompletedNotification = QStringLiteral("SyncCompleted");
const QString SyncVocabulary::SyncErroredNotification = QStringLiteral("SyncErrored");
const QString SyncVocabulary::SyncAbortedNotification = QStringLiteral("SyncAborted");
const QString SyncVocabulary::FailureReasonKey = QStringLiteral("Reason");

namespace
{

// One row for each library, found by its position k. The row order is part of the exchange, since
// libraryOfTag derives k from the message tag: the Yeasts row is k = 3 and answers to tags 1021 to
// 1024. Moving a row would make the tags speak of another library.
struct LibraryNames {
    // Compared byte for byte with the kind in kindItemDescription, and so never translated.
    const char *indexKey;
    const char *name;
    const char *sendingStatus;
    // Goes into the middle of a sentence through Localized_String, hence lower case and singular:
    // "hop" gives "the hop 'Cascade'".
    const char *itemNoun;
};

// not a record key: the libraries as the sync index names them
constexpr LibraryNames kLibraries[BRWSyncDataStore::kLibraryCount] = {
    { "Fermentables", "Fermentables", "Sending Fermentables", "fermentable" },
    { "Hops", "Hops", "Sending Hops", "hop" },
    { "OtherIngredients", "Other Ingredients", "Sending Other Ingredients", "other ingredient" },
    { "Yeasts", "Yeasts", "Sending Yeasts", "yeast" },
    { "Profiles", "Profiles", "Sending Profiles", "equipment profile" },
    { "Inventory", "Inventory", "Sending Inventory", "inventory item" },
    { "MashSchedules", "Mash Schedules", "Sending Mash Schedules", "mash schedule" },
    { "Waters", "Waters", "Sending Waters", "water" },
    { "Suppliers", "Suppliers", "Sending Suppliers", "supplier" },
    { "Orders", "Orders", "Sending Orders", "order" },
};

// The keys under which the records of the exchange keep the name the brewer gave them.
constexpr const QString *kNameKeys[] = { &BRWRecordKeys::Name, &BRWRecordKeys::Ingredient,
    &BRWRecordKeys::Variety, &BRWRecordKeys::ProfileName, &BRWRecordKeys::ScheduleName,
    &BRWRecordKeys::GroupName, &BRWRecordKeys::RecipeTitle, &BRWRecordKeys::BatchTitle };
// A number token without a finite value: a word JSON has no room for (NaN, Infinity, inf, with a
// sign) or digits too large for a double (1e999). Digits too small read as 0, as the reader takes them.
bool isNonFiniteToken(const QByteArray &token)
{
    // Only this copy is lowered and loses its sign, to compare it with the words; the number test
    // below reads the token as it came.
    QByteArray word = token.toLower();
    if (word.startsWith('-') || word.startsWith('+'))
        word = word.mid(1);
    // The words must be caught before the number test, because std::from_chars reads "inf" and
    // "nan" without reporting an error and they would pass as ordinary numbers.
    if (word == "nan" || word == "inf" || word == "infinity")
        return true;
    double value = 0;
    const auto result = std::from_chars(token.constData(), token.constData() + token.size(), value);
    // A number that fits, and a word such as true or null, which gives invalid_argument instead,
    // both leave here as tokens to keep.
    if (result.ec != std::errc::result_out_of_range)
        return false;
    // std::from_chars reports the same error for too large and too small, so the spelling decides
    // which it was. For 1e999 the character after the e is 9, so it is too large; for 1e-999 it is
    // a minus, so it is too small and stays. The larger of the two indexes is the one found, as a
    // missing letter gives -1.
    const qsizetype exponent = std::max(token.indexOf('e'), token.indexOf('E'));
    // Without an exponent, a long run of digits with no point can only be too large, while one
    // that starts with 0. or -0. can only be too small.
    return exponent < 0 ? !token.contains('.') || !(token.startsWith("0.") || token.startsWith("-0."))
                        : token.mid(exponent + 1, 1) != "-";
}

// The JSON text with each such token outside strings replaced by the largest double, a figure no
// field takes (FigureBounds): the rest reads, and the figure is left out and named as out of range.
QByteArray withNonFiniteNumbersLeftOut(const QByteArray &text, int *replaced)
{
    QByteArray out;
    out.reserve(text.size());
    bool inString = false;
    bool escaped = false;
    // Letters, signs and the point count as well as digits, so that -Infinity, 1.5e+3 and true
    // each arrive as one token. Were they split, the 1 and the 999 of 1e999 would both look like
    // fine numbers.
    const auto partOfToken = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-'
            || c == '+' || c == '.';
    };
    // The index moves by one byte or by a whole token, which is why the loop header does not
    // advance it; each branch must do so itself. Bytes above ASCII match no range of partOfToken
    // and are copied unchanged.
    for (qsizetype i = 0; i < text.size();) {
        const char c = text[i];
        if (inString) {
            out += c;
            escaped = !escaped && c == '\\';
            inString = escaped || c != '"';
            ++i;
            continue;
        }
        if (c == '"') {
            inString = true;
            out += c;
            ++i;
            continue;
        }
        if (!partOfToken(c)) {
            out += c;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && partOfToken(text[end]))
            ++end;
        const QByteArray token = text.mid(i, end - i);
        // The count lets the caller tell whether the text changed at all, and so whether a second
        // read is worth making. It is added to, not set, so the caller must start it at 0.
        if (isNonFiniteToken(token)) {
            out += "1.7976931348623157e308";
            ++*replaced;
        } else {
            out += token;
        }
        i = end;
    }
    return out;
}

// What a payload that does not read names of itself: its identity and name, when its text holds
// them.
QString unreadableItem(const QByteArray &data)
{
    // Only the first 1048576 bytes are searched, which bounds the work on a payload that may be
    // very large and is already known not to read.
    const QString text = QString::fromUtf8(data.left(1 << 20));
    const auto field = [&text](const QString &keys) {
        // Matches a quoted key followed by a text of 1 to 100 characters without quotes or
        // backslashes. A name with an escape in it does not match, and the search goes on behind
        // it. The keys are the first group, so the value is the second.
        const QRegularExpression pattern(QStringLiteral("\"(%1)\"\\s*:\\s*\"([^\"\\\\]{1,100})\"").arg(keys));
        const QRegularExpressionMatch match = pattern.match(text);
        return match.hasMatch() ? TextBounds::name(match.captured(2)) : QString();
    };
    const QString uuid = field(QStringLiteral("UUID"));
    // The match that starts first in the text wins, whichever key it has: the order of the
    // alternatives sets no preference between RecipeTitle and Name.
    const QString name = field(QStringLiteral("RecipeTitle|BatchTitle|Name|Ingredient|Variety|GroupName"));
    if (!name.isEmpty() && !uuid.isEmpty())
        return Localized_String(QStringLiteral("the item '%1' (%2)")).arg(name, uuid);
    if (!name.isEmpty() || !uuid.isEmpty())
        return Localized_String(QStringLiteral("the item %1"))
            .arg(name.isEmpty() ? uuid : QStringLiteral("'%1'").arg(name));
    return Localized_String(QStringLiteral("an item"));
}

// The figures of the payload out of range are left out, named by the item that held them.
QStringList leaveOutFiguresByItem(const Value &payload, int tag)
{
    QStringList lines;
    // Adds up to two lines for one owner: what was left out, and what readReport makes of
    // readFrom. An empty report adds nothing, so a payload within its bounds gives no lines.
    const auto leaveOut = [&lines](const QString &owner, const Value &tree) {
        QStringList readFrom;
        const QString line
            = FigureBounds::report(owner, FigureBounds::leaveOutOfRange(tree, Value(), &readFrom));
        if (!line.isEmpty())
            lines << line;
        if (const QString read = FigureBounds::readReport(owner, readFrom); !read.isEmpty())
            lines << read;
    };
    // A tag from 1009 to 1048 names the library, and the noun follows from it: 1014 gives (1014 -
    // 1009) / 4 = 1, the Hops row, so its items are hops. The default tag 0 lies outside and
    // leaves the choice to the record's Type.
    const bool library = tag >= BRWSyncTagFirstLibraryRequest && tag <= BRWSyncTagLastLibraryAck;
    const auto describe = [&](const Value &item) {
        if (library)
            return SyncVocabulary::libraryItemDescription(SyncVocabulary::libraryOfTag(tag), item);
        if (tag == BRWSyncTagRecipeIndex || tag == BRWSyncTagMergedRecipeIndex)
            return SyncVocabulary::itemDescription(QStringLiteral("recipe"), item);
        // A Type that is missing or no integer becomes -1 and takes the neutral noun, as does a
        // number other than 0 or 1.
        switch (item[BRWRecordKeys::Type].isInteger() ? item[BRWRecordKeys::Type].intValue() : -1) {
        case 0:
            return SyncVocabulary::itemDescription(QStringLiteral("recipe"), item);
        case 1:
            return SyncVocabulary::itemDescription(QStringLiteral("batch"), item);
        default:
            return SyncVocabulary::itemDescription(QStringLiteral("item"), item);
        }
    };
    // A payload with an identity of its own is a single item, so its figures are all reported
    // under that one description and the walk below is not needed.
    if (payload.contains(BRWRecordKeys::UUID)) {
        leaveOut(describe(payload), payload);
        return lines;
    }
    // Otherwise the payload holds items: dictionaries that carry an identity directly under its
    // keys, or groups in an array. They come before the payload as a whole, so that a figure is
    // named by its item where it has one; in the other order the lines would only speak of "a
    // payload".
    for (const auto &[key, value] : payload.map()) {
        if (value.isDictionary() && value.contains(BRWRecordKeys::UUID)) {
            leaveOut(describe(value), value);
        } else if (key == BRWRecordKeys::Groups && value.isArray()) {
            for (const Value &group : value.items())
                if (group.isDictionary())
                    leaveOut(SyncVocabulary::itemDescription(QStringLiteral("group"), group), group);
        }
    }
    leaveOut(QStringLiteral("a payload"), payload); // what belongs to no item
    return lines;
}

// A description that opens a log line.
QString capitalized(QString described)
{
    if (!described.isEmpty())
        described[0] = described[0].toUpper();
    return described;
}

} // namespace

Value SyncVocabulary::distantPast()
{
    return Value::date(-63114076800.0);
}

Value SyncVocabulary::distantFuture()
{
    return Value::date(63113904000.0);
}

// The smallest record that names an item of the exchange. leaveOutFiguresByItem reads the same
// Type key, with 0 for a recipe and 1 for a batch.
Value SyncVocabulary::listItemWithType(int type, const QString &uuid)
{
    return Value::dictionary({ { BRWRecordKeys::Type, type }, { BRWRecordKeys::UUID, uuid } });
}

QString SyncVocabulary::libraryIndexKey(int k)
{
    // A k outside the table gives a null string. The key is returned untranslated because it is
    // compared and sent as data, unlike the name in libraryName.
    return k >= 0 && k < BRWSyncDataStore::kLibraryCount ? QString::fromLatin1(kLibraries[k].indexKey)
                                                         : QString();
}

QString SyncVocabulary::libraryName(int k)
{
    return k >= 0 && k < BRWSyncDataStore::kLibraryCount
        ? Localized_String(QString::fromLatin1(kLibraries[k].name))
        : QString();
}

QString SyncVocabulary::itemDescription(const QString &noun, const Value &item)
{
    // The first key that holds a text with more than blanks decides, in the order of kNameKeys: a
    // record with a blank Name and the Variety "Cascade" is called 'Cascade'. The blanks only
    // count for this test; the name is shown as it is stored. The array holds addresses, so the
    // key strings are read here at the call and not when the table is built.
    for (const QString *key : kNameKeys) {
        const Value name = item[*key];
        if (name.isString() && !name.toString().trimmed().isEmpty())
            return Localized_String(QStringLiteral("the %1 '%2'"))
                .arg(Localized_String(noun), name.toString());
    }
    // Without a usable name the identity stands in, and without quotation marks, so the reader can
    // tell it from a name.
    return Localized_String(QStringLiteral("the %1 %2"))
        .arg(Localized_String(noun), item[BRWRecordKeys::UUID].toString());
}

QString SyncVocabulary::libraryItemDescription(int k, const Value &item)
{
    // An unknown library still gets a description, with the neutral noun, so a report never fails
    // for want of a row.
    if (k < 0 || k >= BRWSyncDataStore::kLibraryCount)
        return itemDescription(QStringLiteral("item"), item);
    return itemDescription(QString::fromLatin1(kLibraries[k].itemNoun), item);
}

QString SyncVocabulary::kindItemDescription(const QString &kind, const Value &item)
{
    // A kind is either a library's index key or one of the BRWSyncBaseline kinds. The libraries
    // are tried first, and a kind that matches nothing falls through to "item".
    for (int k = 0; k < BRWSyncDataStore::kLibraryCount; ++k)
        if (kind == QLatin1String(kLibraries[k].indexKey))
            return libraryItemDescription(k, item);
    if (kind == BRWSyncBaseline::Groups)
        return itemDescription(QStringLiteral("group"), item);
    if (kind == BRWSyncBaseline::Recipes)
        return itemDescription(QStringLiteral("recipe"), item);
    if (kind == BRWSyncBaseline::Batches)
        return itemDescription(QStringLiteral("batch"), item);
    // A picture is named by its identity alone; the name keys are not tried.
    if (kind == BRWSyncBaseline::Pictures)
        return Localized_String(QStringLiteral("the picture %1")).arg(item[BRWRecordKeys::UUID].toString());
    return itemDescription(QStringLiteral("item"), item);
}

QString SyncVocabulary::conflictReport(const QString &kind, const Value &item, bool partnersChangeKept)
{
    // The whole sentence is translated with its %1 still in place, and the item is filled in
    // afterwards. Filled in first, the text would differ for each item and match no translation.
    // The other reports keep the same order.
    const QString text = partnersChangeKept
        ? Localized_String(QStringLiteral("Both devices changed %1 since the last sync: the change made on "
                                          "the other device was kept."))
        : Localized_String(QStringLiteral("Both devices changed %1 since the last sync: the change made on "
                                          "this computer was kept."));
    return text.arg(kindItemDescription(kind, item));
}

QString SyncVocabulary::keptChangeGivenReport(const QString &kind, const Value &item)
{
    return Localized_String(
        QStringLiteral("The copy of %1 on this computer, kept at an earlier sync over the change "
                       "or deletion made on the other device, is now on the other device too."))
        .arg(kindItemDescription(kind, item));
}

QString SyncVocabulary::keptChangeDeletedReport(const QString &kind, const QString &uuid, const Value &theirs)
{
    // Without the other device's copy a record of the identity alone is made up, so that
    // kindItemDescription finds no name and falls back to the identity. A caller may therefore
    // pass a null Value for theirs.
    const Value item = theirs.isDictionary() ? theirs : Value::dictionary({ { BRWRecordKeys::UUID, uuid } });
    return Localized_String(
        QStringLiteral("%1 was deleted on this computer since the last sync, and the other device, which "
                       "kept its own change of it at an earlier sync, no longer holds it either."))
        .arg(capitalized(kindItemDescription(kind, item)));
}

QString SyncVocabulary::deletionTakenBackReport(const QString &kind, const Value &mine)
{
    return Localized_String(
        QStringLiteral(
            "The other device deleted %1 after it last held it, and its own rules, which go by the "
            "dates, take this computer's copy of it back: it is on both again."))
        .arg(kindItemDescription(kind, mine));
}

QString SyncVocabulary::deletionUndoneReport(
    const QString &kind, const Value &item, bool deletedHere, bool forABatch)
{
    // A recipe kept only for a batch was not itself changed: the line names the batch's change.
    QString text;
    // Both flags count, which makes four sentences. The batch cases are tested first, because they
    // speak of the batch's change where the plain ones would say that the item itself was changed.
    if (forABatch && deletedHere)
        text = Localized_String(
            QStringLiteral("%1 was deleted on this computer, and the other device added or "
                           "changed a batch of it since the last sync: the recipe is kept on "
                           "both."));
    else if (forABatch)
        text = Localized_String(
            QStringLiteral("The other device deleted %1, to which this computer added or "
                           "changed a batch since the last sync: the recipe is kept on both."));
    else if (deletedHere)
        text = Localized_String(
            QStringLiteral("%1 was deleted on this computer and changed on the other device "
                           "since the last sync: the change is kept on both."));
    else
        text = Localized_String(
            QStringLiteral("The other device deleted %1, which was changed on this computer "
                           "since the last sync: the change is kept on both."));
    const QString described = kindItemDescription(kind, item);
    // In both sentences for an item deleted here the item opens the line and needs a capital: "The
    // recipe 'Pale Ale' was deleted on this computer". In the other two it stands behind "The
    // other device deleted" and stays as it is.
    return text.arg(deletedHere ? capitalized(described) : described);
}

QString SyncVocabulary::keptAgainstRemovalReport(KeptAgainstRemoval why, const QString &described)
{
    // Each line says only what this side can know: the record tells what the partner had when the
    // last exchange ended, not what became of it there since.
    QString text;
    // There is no default, so a compiler that checks enum switches can point out a reason without
    // a sentence. A new reason needs its own case, since the text would otherwise stay empty.
    switch (why) {
    case KeptAgainstRemoval::ChangedHere:
        text = Localized_String(QStringLiteral(
            "The other device would delete %1, which was changed on this computer since the last sync. It is "
            "kept on this computer."));
        break;
    case KeptAgainstRemoval::BatchChangedHere:
        text = Localized_String(QStringLiteral("The other device would delete %1, to which this computer "
                                               "added or changed a batch since the last "
                                               "sync. It is kept on this computer."));
        break;
    case KeptAgainstRemoval::NotHeldThere:
        text = Localized_String(QStringLiteral(
            "The other device would delete %1, which as far as this computer knows it did not have after the "
            "last sync. It is kept on this computer."));
        break;
    case KeptAgainstRemoval::GivenUnconfirmed:
        text = Localized_String(QStringLiteral(
            "The other device would delete %1, which this computer gave it at the last sync not knowing "
            "whether that sync reached it. It is kept on this computer."));
        break;
    case KeptAgainstRemoval::NoRecord:
        text = Localized_String(QStringLiteral(
            "The other device would delete %1, which this computer cannot tell was deleted there, keeping no "
            "record of a last sync with it that it can rely on. It is kept on this computer."));
        break;
    case KeptAgainstRemoval::NotOffered:
        text = Localized_String(QStringLiteral(
            "The other device would delete %1, which this computer did not offer in this sync. It is kept on "
            "this computer."));
        break;
    case KeptAgainstRemoval::OwnerKept:
        text = Localized_String(QStringLiteral(
            "The other device would delete %1, whose recipe or batch is kept on this computer. It is kept "
            "too."));
        break;
    }
    return text.arg(described);
}

QString SyncVocabulary::differenceReport(const QString &described, bool forABatch)
{
    // The two sentences end differently: with a batch added or changed here, this computer's copy
    // is kept on both devices; without one, each device keeps its own.
    if (forABatch)
        return Localized_String(
            QStringLiteral(
                "The other device deleted %1 since the last sync, or changed it dated before the copy "
                "on this computer, to which this computer added or changed a batch since: the copy "
                "on this computer is kept on both."))
            .arg(described);
    return Localized_String(
        QStringLiteral(
            "The other device changed or deleted %1 since the last sync, dated before the copy on this "
            "computer, which was not changed here: each device keeps its own."))
        .arg(described);
}

QString SyncVocabulary::replacedUnseenReport(const QString &described)
{
    return Localized_String(
        QStringLiteral("%1, changed on this computer since the last sync, now replaces the copy on the "
                       "other device, which does not say whether it changed that copy too: a change "
                       "made there since the last sync is replaced by this one."))
        .arg(capitalized(described));
}

QString SyncVocabulary::pictureBackReport(const QString &described)
{
    return Localized_String(
        QStringLiteral(
            "The other device deleted %1 since the last sync, alone or with the recipe or batch it "
            "belongs to, which this computer changed since: this computer's copy of that, with the picture, "
            "is "
            "kept on both."))
        .arg(described);
}

QString SyncVocabulary::batchGoneReport(const QString &batch, const QString &recipe)
{
    // Both descriptions are filled in by one call of arg, which replaces the markers in a single
    // pass. In chained calls, a batch whose name holds "%2" would have the recipe put into its
    // name.
    return Localized_String(
        QStringLiteral(
            "The other device deleted %1 since the last sync, alone or with %2, which this computer "
            "changed since: the recipe is kept on both, without that batch."))
        .arg(batch, recipe);
}

QString SyncVocabulary::deletedWithItsBatchesReport(const QString &recipeUUID)
{
    // Only the identity is at hand here, so the recipe is named by it and not through
    // itemDescription.
    return Localized_String(
        QStringLiteral("The recipe %1, deleted on this computer since the last sync, is now deleted on the "
                       "other device too, with any batch made or changed for it there since the last sync, "
                       "which this computer never sees."))
        .arg(recipeUUID);
}

QString SyncVocabulary::cutAfterResultReport(bool kept)
{
    // Concerns the sync as a whole and names no item, so there is no marker to fill in.
    return kept ? Localized_String(QStringLiteral(
               "The connection was lost at the very end of the sync, after the other device had sent "
               "all it had: what it sent is kept on this computer. The next sync checks both devices "
               "again."))
                : Localized_String(QStringLiteral(
                    "The connection was lost at the very end of the sync, and what the other device "
                    "sent did not pass this computer's check of the library: nothing of it was kept."));
}

QString SyncVocabulary::overtakenReport(const QString &described)
{
    return Localized_String(
        QStringLiteral("%1 was changed on the other device. The change made on this computer that the last "
                       "sync gave it, not knowing whether that sync reached it, is replaced by that change "
                       "on both."))
        .arg(capitalized(described));
}

QString SyncVocabulary::heldBackReport(const QString &described)
{
    return Localized_String(
        QStringLiteral("The other device still holds %1 as it was before the last sync: the change made on "
                       "this computer that the sync gave it never reached it, and is given again."))
        .arg(described);
}

QString SyncVocabulary::givenAgainReport(const QString &described)
{
    return Localized_String(
        QStringLiteral("The other device lacks %1, which this computer gave it at the last sync. This "
                       "computer cannot tell whether that sync reached it, so it is given again: if it "
                       "was deleted there, delete it again."))
        .arg(described);
}

QString SyncVocabulary::askedForAgainReport(const QString &described)
{
    return Localized_String(
        QStringLiteral("The other device asked for %1, whose change this computer gave it at the last sync "
                       "not knowing whether that sync reached it: it is given again. If it was deleted "
                       "there since, delete it again."))
        .arg(described);
}

QString SyncVocabulary::batchBackReport(const QString &described)
{
    // The line leaves open whether the batch was deleted or only changed with an earlier date, as
    // the other device's request does not tell the two apart.
    return Localized_String(
        QStringLiteral(
            "The other device deleted %1 since the last sync, alone or with its recipe, or changed "
            "it dated before the copy on this computer, which changed the recipe since: this "
            "computer's copy of the recipe, with the batch as it is here, is kept on both."))
        .arg(described);
}

QString SyncVocabulary::sameMomentReport(const QString &described)
{
    return Localized_String(
        QStringLiteral(
            "Both devices changed %1 since the last sync, each change dated the same moment by its "
            "own clock: each device keeps its own copy until a sync started on this computer, "
            "which keeps this computer's."))
        .arg(described);
}

QString SyncVocabulary::keptAgainstDeletionGivenReport(const QString &kind, const Value &item)
{
    // Speaks of the same state as givenBackReport, but takes the kind and the record and words the
    // item itself, where that one takes a description already made. The item opens the line in
    // both, hence the capital.
    return Localized_String(
        QStringLiteral("%1 was on this computer and not on the other device at the end of the last sync. "
                       "This sync gives it to the other device again: if it is to go, delete it on both "
                       "devices."))
        .arg(capitalized(kindItemDescription(kind, item)));
}

QString SyncVocabulary::givenBackReport(const QString &described)
{
    return Localized_String(
        QStringLiteral("%1 was on this computer and not on the other device at the end of the last sync. "
                       "The other device asked for it in this sync and has it again: if it is to go, "
                       "delete it on both devices."))
        .arg(capitalized(described));
}

QString SyncVocabulary::partnersRuleReport(PartnersRule rule, const QString &described)
{
    // Each case returns its own sentence, with a capital only where the item opens it. A rule
    // added to the enum needs a case here, or it would get the last sentence below, which says
    // that the item is on neither device.
    switch (rule) {
    case PartnersRule::KeepsLastItem:
        return Localized_String(
            QStringLiteral("%1 was deleted on this computer since the last sync, but the other device keeps "
                           "it: it takes a library sent empty for one it was not given, so the deletion of "
                           "a library's last item cannot reach it in a sync it starts. Delete it there too, "
                           "or start the sync from this computer."))
            .arg(capitalized(described));
    case PartnersRule::TakesChangeOverOwn:
        return Localized_String(
            QStringLiteral(
                "The other device took the change of %1 made on this computer since the last sync, "
                "by its own rules, which do not tell this computer what it held: if it was changed "
                "there since, that change is replaced; if it was deleted there, it is there again."))
            .arg(described);
    case PartnersRule::TakesGivenOverOwn:
        return Localized_String(
            QStringLiteral(
                "The other device took %1 as this computer gave it at the last sync, not knowing "
                "whether that sync reached it, by its own rules, which do not tell this computer what "
                "it held: if it was changed there since, that change is replaced; if it was deleted "
                "there, it is there again."))
            .arg(described);
    case PartnersRule::KeepsDeletedItem:
        return Localized_String(
            QStringLiteral(
                "%1 was deleted on this computer since the last sync, but the other device keeps it: "
                "its own rules take its copy for one changed there since, by its clock or because "
                "that sync did not end there. Delete it there too, or start the sync from this "
                "computer."))
            .arg(capitalized(described));
    case PartnersRule::KeepsOwnCopy:
        return Localized_String(
            QStringLiteral(
                "The other device keeps its copy of %1 over the change made on this computer since "
                "the last sync: its own rules go by the dates, and by its clock its copy is not "
                "dated earlier. The change stays on this computer; start the sync from this "
                "computer to bring it there."))
            .arg(described);
    case PartnersRule::DropsOlderCopy:
        return Localized_String(
            QStringLiteral(
                "The other device lacks %1 and did not take it from this computer: dated before its last "
                "sync, it takes it for one it deleted. It is kept on this computer, and reaches the "
                "other device when this computer starts a sync."))
            .arg(described);
    case PartnersRule::TakesBackInFirstSync:
        return Localized_String(
            QStringLiteral(
                "%1 was on the other device at the end of the last sync and no longer there at the start "
                "of this one, but the other device counts no sync with this computer as finished, and "
                "its own rules then take back all it lacks: it is on both devices again. If it is to "
                "go, delete it on both devices."))
            .arg(capitalized(described));
    // Leaves the switch for the return at the end, which also gives the function a value on every
    // path.
    case PartnersRule::DropsWhatNeverArrived:
        break;
    }
    return Localized_String(
        QStringLiteral("The other device deleted %1, which this computer never received: it was made there, "
                       "the sync that was to bring it here did not end on this computer, and the other "
                       "device then took it for one deleted here. It is on neither device now."))
        .arg(described);
}

QString SyncVocabulary::unreadableDateReport(const QString &kind, const Value &item, const QString &dateText)
{
    // A peer's text is shown as it came, cut to what a log line holds.
    constexpr int kShownCharacters = 64;
    // A text of 64 characters is shown whole; one of 65 is cut to 64 with an ellipsis behind it,
    // so the reader sees that it goes on.
    const QString shown
        = dateText.size() > kShownCharacters ? dateText.left(kShownCharacters) + QChar(0x2026) : dateText;
    // The item and the date go in with one call of arg, so a "%2" in the name the other device
    // sent is shown as text and not replaced by the date.
    return Localized_String(
        QStringLiteral("The other device sent %1 with the date \"%2\", which this computer "
                       "cannot read. It is left out of this sync."))
        .arg(kindItemDescription(kind, item), shown);
}

QString SyncVocabulary::librarySendingStatus(int k)
{
    // Read straight from the table and not translated here; k must be from 0 to kLibraryCount - 1.
    return QString::fromLatin1(kLibraries[k].sendingStatus);
}

std::optional<QByteArray> SyncVocabulary::dataFromDictionary(const Value &dictionary)
{
    QString error;
    const QByteArray data = Safety::safeDataWithJSONObject(dictionary, false, &error);
    // Even an empty dictionary codes to the two bytes {}, so no bytes at all can only mean a
    // failure. The caller gets nullopt and must not send anything for it.
    if (data.isEmpty()) {
        qCWarning(lcSync) << "a payload could not be coded:" << error;
        return std::nullopt;
    }
    return data;
}

Value SyncVocabulary::dictionaryFromData(const std::optional<QByteArray> &data, QStringList *notes, int tag)
{
    // Nothing received is not an error: it reads as null with no line in the log or the notes.
    if (!data || data->isEmpty())
        return Value();
    // A peer's payload may carry a whole library, which a brewer fills over the years: four times
    // what a file may make, a million values, hold forty thousand items (some 150 MB while the
    // exchange merges them).
    constexpr qint64 kMaximumPayloadValues = 4 * ValueBounds::kMaximumValues;
    QStringList lines;
    // Ends each path that has lines to tell: they go to the log in every case, and to the caller's
    // notes as well when it gave any. It must run once, after the last line was added, or lines
    // would be missing or told twice.
    const auto said = [&lines, notes] {
        for (const QString &line : std::as_const(lines))
            qCWarning(lcSync).noquote() << line;
        if (notes)
            *notes << lines;
    };
    QString error;
    Value decoded = Safety::safeJSONObjectWithData(*data, &error, kMaximumPayloadValues);
    // A payload with too many values is not tried again, as replacing numbers does not make them
    // fewer.
    if (!error.isEmpty() && error != ValueBounds::tooManyValues()) {
        // A figure JSON has no room for (a NaN or 1e999 token) is left out; the rest reads.
        int replaced = 0;
        const QByteArray repaired = withNonFiniteNumbersLeftOut(*data, &replaced);
        // With nothing replaced, the second read would fail just like the first. When it does
        // succeed, the error is cleared and the payload goes on as if it had read at once; the
        // figures put in, such as the one for 1e999, are then dropped by leaveOutFiguresByItem.
        // When it fails too, the first error is the one reported.
        if (replaced > 0) {
            QString again;
            decoded = Safety::safeJSONObjectWithData(repaired, &again, kMaximumPayloadValues);
            if (again.isEmpty())
                error.clear();
        }
    }
    // JSON that reads but is no dictionary, such as a bare array, ends here as well; it has no
    // error to log, so only the line for the brewer is written.
    if (!error.isEmpty() || !decoded.isDictionary()) {
        if (!error.isEmpty())
            qCWarning(lcSync).noquote() << "a payload could not be read:" << error;
        lines << Localized_String(
            QStringLiteral("The other device sent %1 that this computer cannot read. It is "
                           "left out of this sync."))
                     .arg(unreadableItem(*data));
        said();
        return Value();
    }
    // A peer's names and notes are held to the bounds of any file's.
    const QStringList cut = TextBounds::cutLongTexts(decoded);
    if (!cut.isEmpty())
        qCWarning(lcSync).noquote() << TextBounds::report(QStringLiteral("a payload"), cut);
    // So are its figures: one that no field would take is left out, as if the peer had none.
    lines << leaveOutFiguresByItem(decoded, tag);
    said();
    return decoded;
}

Value SyncVocabulary::convertGroupsFileToMergingFormat(const Value &groupsList)
{
    // Starts as an empty dictionary and not as null, so a list without usable groups still gives
    // the merge a dictionary.
    Value byUUID = Value::dictionary();
    for (const Value &group : groupsList[BRWRecordKeys::Groups].items())
        if (group.isDictionary() && group[BRWRecordKeys::UUID].isString())
            byUUID.set(group[BRWRecordKeys::UUID].toString(), group);
    return byUUID;
}
