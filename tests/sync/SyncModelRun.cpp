// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncModelRun.h"

#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "sync/BRWSyncMainStore.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <algorithm>

#include <set>

using namespace SyncFixtures;

namespace SyncModel
{

namespace
{

// Indexed by kind: the libraries first, under their numbers in the store, then recipe, batch and
// picture. The code below takes kind < kRecipe to mean a library, and a step's code holds the
// index, so another order would change what a saved replay does.
const char *const kKindNames[kKinds]
    = { "fermentable", "hop", "other ingredient", "yeast", "equipment profile", "inventory item",
          "mash schedule", "water", "supplier", "order", "recipe", "batch", "picture" };
// The start of each kind's item names: "hop7v31" is hop 7 as change 31 left it.
const char *const kNamePrefixes[kKinds] = { "malt", "hop", "other", "yeast", "profile", "stock", "mash",
    "water", "shop", "order", "rec", "brew", "pic" };
// The key each library keeps its item's name under.
const char *const kNameKeys[BRWSyncDataStore::kLibraryCount] = { "Ingredient", "Variety", "Ingredient",
    "Name", "ProfileName", "Ingredient", "ScheduleName", "Name", "Name", "Name" };
// What the desktop starts with and nobody changes: a fermentable and a recipe, without which a
// store fails the consistency test at the end of every exchange by design, and an item of each
// other library, as the shipped libraries give every brewer. A library emptied on the desktop is
// left out so: a handheld takes an empty library for none and gives its own back, so the deletion
// of a library's last item cannot travel when the handheld starts, by the handheld's own rules.
constexpr int kKeptFermentable = 1;
constexpr int kKeptRecipe = 2;
// begin() numbers the other items from 3 up, and kept() takes whatever lies above 1000 for a kept
// item, so a run must not add so many items that their numbers pass 1000.
constexpr int kKeptLibraryItems = 1000; // + k for library k from 1 on

// Steps are not drawn to edit or delete these items. The kept recipe can still be given batches
// and pictures, and a picture added to it or taken away renames it like any other recipe.
bool kept(int number)
{
    return number == kKeptFermentable || number == kKeptRecipe || number > kKeptLibraryItems;
}

QString sideName(int side)
{
    return side == 0 ? QStringLiteral("D") : QStringLiteral("H%1").arg(side);
}

// Whole hours read as hours, the rest as seconds: 7200 gives "+2 h", -90 gives "-90 s" and 5400
// gives "+5400 s".
QString clockText(int seconds)
{
    if (seconds == 0)
        return QStringLiteral("0");
    const QString sign = seconds > 0 ? QStringLiteral("+") : QStringLiteral("-");
    const int magnitude = std::abs(seconds);
    return magnitude % 3600 == 0 ? sign + QStringLiteral("%1 h").arg(magnitude / 3600)
                                 : sign + QStringLiteral("%1 s").arg(magnitude);
}

// The change a copy's name carries, after its last "v".
Held changeOf(const QString &name)
{
    // "hop7v31" has its last "v" at 4, so the text from 5 on gives 31. A name without a "v", or
    // with no number after it, gives 0, which reads as nothing held.
    const qsizetype v = name.lastIndexOf(QLatin1Char('v'));
    return v < 0 ? 0 : name.mid(v + 1).toInt();
}

// The same bytes serve for each picture a run adds, in both sizes. Nothing in them tells one
// change from another, which is why apply() notes in m_pictureMade the change that added a
// picture.
const QByteArray &picture()
{
    static const QByteArray bytes = png(Qt::darkYellow);
    return bytes;
}

// An empty part is dropped and a part that is no number reads as 0. Callers therefore check how
// many values came out: "1..2" gives two, not three.
std::vector<int> parseInts(const QString &text)
{
    std::vector<int> values;
    for (const QString &part : text.split(QLatin1Char('.'), Qt::SkipEmptyParts))
        values.push_back(part.toInt());
    return values;
}

// What one side holds of an item (0 for nothing), and the items any of some sides hold.
Held heldIn(const std::map<QString, Held> &holdings, const QString &uuid)
{
    const auto it = holdings.find(uuid);
    return it == holdings.end() ? 0 : it->second;
}

// Sides are read at different times, so an item may be in one map and missing from another: one
// that an exchange deleted is in the holdings from before it and in no reading after it. The union
// keeps such items in the judgement.
std::set<QString> identitiesIn(std::initializer_list<const std::map<QString, Held> *> sides)
{
    std::set<QString> uuids;
    for (const std::map<QString, Held> *holdings : sides)
        for (const auto &[uuid, held] : *holdings)
            uuids.insert(uuid);
    return uuids;
}

} // namespace

QString Settings::text() const
{
    QString text = QStringLiteral("seed %1, %2 steps, %3 handheld%4, clock H1 %5")
                       .arg(seed)
                       .arg(steps)
                       .arg(handhelds)
                       .arg(handhelds > 1 ? "s" : "")
                       .arg(clockText(clockAhead[0]));
    if (handhelds > 1)
        text += QStringLiteral(" H2 %1").arg(clockText(clockAhead[1]));
    text += QStringLiteral(", faults %1").arg(faults);
    return oneIdentity ? text + QStringLiteral(", one identity") : text;
}

QString Settings::code() const
{
    // The fault rate travels in whole hundredths, rounded because 0.29 * 100 comes out just below
    // 29 in floating point and would be cut to 28. A seventh number follows only for one identity,
    // which is why fromCode() takes six or seven.
    const QString code = QStringLiteral("%1.%2.%3.%4.%5.%6")
                             .arg(seed)
                             .arg(steps)
                             .arg(handhelds)
                             .arg(clockAhead[0])
                             .arg(clockAhead[1])
                             .arg(qRound(faults * 100));
    return oneIdentity ? code + QStringLiteral(".1") : code;
}

std::optional<Settings> Settings::fromCode(const QString &code)
{
    const std::vector<int> v = parseInts(code);
    if (v.size() != 6 && v.size() != 7)
        return std::nullopt;
    Settings settings;
    settings.seed = unsigned(v[0]);
    settings.steps = v[1];
    // There are two handhelds at most, and draw() divides by this number, so 0 becomes 1 and 5
    // becomes 2.
    settings.handhelds = std::clamp(v[2], 1, 2);
    settings.clockAhead[0] = v[3];
    settings.clockAhead[1] = v[4];
    settings.faults = v[5] / 100.0;
    settings.oneIdentity = v.size() == 7 && v[6] != 0;
    return settings;
}

QString Step::text() const
{
    const QString advance = advanceMs >= 1000 ? QStringLiteral("+%1 s").arg(advanceMs / 1000)
                                              : QStringLiteral("+%1 ms").arg(advanceMs);
    QString what;
    if (op == Op::Exchange) {
        what = desktopStarts ? QStringLiteral("D starts with H%1").arg(side)
                             : QStringLiteral("H%1 starts").arg(side);
        if (fault == Fault::LastMessageLost)
            what += QStringLiteral(", last message lost");
        else if (fault == Fault::DesktopKilled)
            what += QStringLiteral(", D killed after its line %1").arg(killAt);
    } else {
        const char *verb = op == Op::Add ? "adds" : op == Op::Edit ? "edits" : "deletes";
        what = QStringLiteral("%1 %2 %3 #%4").arg(sideName(side), verb, kKindNames[kind]).arg(item);
        if (op == Op::Add && (kind == kBatch || kind == kPicture))
            what += QStringLiteral(" to recipe #%1").arg(owner);
    }
    // The first ": " ends the waiting time. run() cuts the text there to name the change without
    // its wait, so the separator must not appear earlier.
    return advance + QStringLiteral(": ") + what;
}

// Nine numbers in the order fromCode() reads them. Operation and fault go in as the values of
// their enums, so reordering either enum changes the meaning of codes already written down.
QString Step::code() const
{
    return QStringLiteral("%1.%2.%3.%4.%5.%6.%7.%8.%9")
        .arg(advanceMs)
        .arg(side)
        .arg(int(op))
        .arg(kind)
        .arg(item)
        .arg(owner)
        .arg(desktopStarts ? 1 : 0)
        .arg(int(fault))
        .arg(killAt);
}

std::optional<Step> Step::fromCode(const QString &code)
{
    const std::vector<int> v = parseInts(code);
    // The kind becomes an index into the name tables, and the operation and fault are cast to
    // enums, so all three are bounded before use. A side beyond the handhelds of the settings gets
    // through here and is passed over by run().
    if (v.size() != 9 || v[2] < 0 || v[2] > 3 || v[3] < 0 || v[3] >= kKinds || v[7] < 0 || v[7] > 2)
        return std::nullopt;
    Step step;
    step.advanceMs = v[0];
    step.side = v[1];
    step.op = Op(v[2]);
    step.kind = v[3];
    step.item = v[4];
    step.owner = v[5];
    step.desktopStarts = v[6] != 0;
    step.fault = Fault(v[7]);
    step.killAt = v[8];
    return step;
}

QString stepsCode(const std::vector<Step> &steps)
{
    QStringList codes;
    for (const Step &step : steps)
        codes << step.code();
    return codes.join(QLatin1Char(','));
}

// One step that does not read refuses the whole list, since a replay with a step left out would be
// another run. An empty text gives an empty list.
std::optional<std::vector<Step>> stepsFromCode(const QString &code)
{
    std::vector<Step> steps;
    for (const QString &part : code.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const std::optional<Step> step = Step::fromCode(part);
        if (!step)
            return std::nullopt;
        steps.push_back(*step);
    }
    return steps;
}

void SyncModelRun::TearDown()
{
    // The engines go first: they were connected to a handheld's store and have its coordinators as
    // delegates, both of which go with the handhelds.
    connecting.reset();
    listening.reset();
    for (auto &handheld : m_handhelds)
        handheld.reset();
    // A null time takes the place of the run's fixed one, so that it does not carry over into the
    // next test.
    Clock::setForTesting(QDateTime());
    SyncStoreTest::TearDown();
}

// Side 0 is the desktop, whose store is the shared one; sides 1 and 2 are the handhelds, kept at
// indexes 0 and 1. The handhelds exist only once begin() has made them.
BRWSyncDataStore &SyncModelRun::store(int side)
{
    if (side == 0)
        return BRWSyncMainStore::sharedInstance();
    return m_handhelds[side - 1]->store;
}

// The desktop's clock is the true one. A handheld's differs by its setting in seconds, so with -90
// its changes are dated a minute and a half before they are made.
Value SyncModelRun::nowOn(int side) const
{
    const double ahead = side == 0 ? 0 : m_settings.clockAhead[side - 1];
    return Value::date(Value::now().dateValue() + ahead);
}

QString SyncModelRun::name(int kind, int item, int change) const
{
    return QStringLiteral("%1%2v%3").arg(kNamePrefixes[kind]).arg(item).arg(change);
}

// The order matters to exchange(): the identity and the item's own name come first, and whatever
// follows belongs to its recipe. The closing "v" of a name keeps "hop1v" from being found in
// "hop11v3". An identity no step has added gives just itself.
QStringList SyncModelRun::namesOf(const QString &uuid) const
{
    QStringList names { uuid };
    for (const auto &[number, item] : m_items) {
        if (uuidFor(number) != uuid)
            continue;
        names << QStringLiteral("%1%2v").arg(kNamePrefixes[item.kind]).arg(number);
        // A line that names the item's recipe, by its title or (once it is gone) its identity.
        if (item.owner > 0)
            names << QStringLiteral("%1%2v").arg(kNamePrefixes[kRecipe]).arg(item.owner)
                  << uuidFor(item.owner);
    }
    return names;
}

QString SyncModelRun::describe(Held held) const
{
    if (held == 0)
        return QStringLiteral("nothing");
    const auto change = m_changes.find(std::abs(held));
    // Steps are kept from 0 and shown from 1, as report() numbers them. The items the desktop
    // starts with were noted under step -1 and so read as "at step 0".
    const QString what = change == m_changes.end()
        ? QStringLiteral("change %1").arg(std::abs(held))
        : QStringLiteral("%1 at step %2").arg(change->second.what).arg(change->second.step + 1);
    return held > 0 ? QStringLiteral("the copy of ") + what : QStringLiteral("none, deleted by ") + what;
}

// Finds out what a store holds by the change number in each name. A store shows copies only, so
// the result has no deletions in it: an item that is gone is simply missing, and adopt() works out
// which change took it.
SyncModelRun::Holdings SyncModelRun::read(int side)
{
    BRWSyncDataStore &data = store(side);
    Holdings held;
    for (int k = 0; k < BRWSyncDataStore::kLibraryCount; ++k) {
        const Value library = data.library(k);
        for (const auto &[uuid, item] : library.map())
            held[uuid] = changeOf(item[kNameKeys[k]].toString());
    }
    const auto pictures = [&](const Value &entry) {
        for (const Value &image : entry["Images"].items()) {
            // A picture has no name to carry its change, so the change comes from the note made
            // when it was added; one without a note reads as 0.
            const auto made = m_pictureMade.find(image.toString());
            held[image.toString()] = made == m_pictureMade.end() ? 0 : made->second;
        }
    };
    // Batches and pictures are reached through their recipe's entry. One that is stored but that
    // no recipe lists counts as not held.
    const Value index = data.recipeIndex();
    for (const auto &[uuid, entry] : index.map()) {
        held[uuid] = changeOf(entry["Name"].toString());
        pictures(entry);
        for (const Value &batch : entry["Batches"].items()) {
            held[batch["UUID"].toString()] = changeOf(batch["Name"].toString());
            pictures(batch);
        }
    }
    return held;
}

// Brings the model's record of a side up to what its store now shows. With 5 for A and 7 for B on
// record, and only A at 9 in the store, B becomes what deletedBy() answers, say -12, and A becomes
// 9. An item already marked deleted keeps its first deletion's number for as long as it stays
// away.
void SyncModelRun::adopt(int side, const Holdings &now, const std::function<Held(const QString &)> &deletedBy)
{
    for (auto &[uuid, held] : m_held[side])
        if (holds(held) && !now.count(uuid))
            held = deletedBy(uuid);
    for (const auto &[uuid, held] : now)
        m_held[side][uuid] = held;
    // What a side has seen is added to and not replaced, so exchange() can still tell that it once
    // held a copy it has since lost.
    for (const auto &[uuid, held] : m_held[side])
        m_seen[side][uuid].insert(held);
}

void SyncModelRun::begin(const Settings &settings)
{
    startAfresh();
    m_settings = settings;
    // From here time moves only by the waits of the steps, so the dates in a run do not depend on
    // how fast the machine is.
    Clock::setForTesting(QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC));
    for (int h = 0; h < 2; ++h) {
        m_handhelds[h] = std::make_unique<Handheld>();
        m_handhelds[h]->store.clockAhead = settings.clockAhead[h];
        m_held[h + 1].clear();
        m_seen[h + 1].clear();
    }
    m_held[0].clear();
    m_seen[0].clear();
    m_items.clear();
    m_pictureMade.clear();
    m_changes.clear();
    m_recipeDeletions.clear();
    m_lostNamed.clear();
    m_oracle = Oracle();
    m_nextChange = 1;
    // Kept numbers 1 and 2 are taken, so the first item drawn is 3.
    m_nextItem = kKeptRecipe + 1;
    ++figures.runs;
    // These become changes 1 to 11 on the desktop: the fermentable, the recipe, then one item for
    // each of the other nine libraries. The first step of the run is change 12. The handhelds
    // start with nothing.
    std::vector<std::pair<int, int>> keptItems { { 0, kKeptFermentable }, { kRecipe, kKeptRecipe } };
    for (int k = 1; k < BRWSyncDataStore::kLibraryCount; ++k)
        keptItems.push_back({ k, kKeptLibraryItems + k });
    for (const auto &[kind, item] : keptItems) {
        Step step;
        step.kind = kind;
        step.item = item;
        const int change = m_nextChange++;
        m_changes[change] = { -1, QStringLiteral("D's first %1").arg(kKindNames[kind]) };
        apply(step, change);
    }
    // The desktop's record is still empty here, so nothing can be missing from the store and the
    // function given for deletions is not called.
    adopt(0, read(0), [](const QString &) { return 0; });
}

// Takes plain remainders of the generator, whose sequence the C++ standard fixes, so a seed gives
// the same steps with any standard library. One more or one fewer call of random() changes each
// step after it, and with them what an old seed stands for.
Step SyncModelRun::draw(std::mt19937 &random, const Settings &settings)
{
    // One second is listed twice and so comes up two times in six.
    static const int kAdvances[] = { 1, 120, 1000, 1000, 30000, 300000 };
    Step step;
    step.advanceMs = kAdvances[random() % std::size(kAdvances)];
    if (random() % 100 < 30) {
        step.op = Op::Exchange;
        step.side = 1 + int(random() % unsigned(settings.handhelds));
        step.desktopStarts = random() % 2 == 0;
        if (random() % 1000 < unsigned(settings.faults * 1000))
            step.fault = random() % 2 == 0 ? Fault::LastMessageLost : Fault::DesktopKilled;
        // Drawn for an exchange with any fault or none, but used only when the desktop is killed.
        step.killAt = 1 + int(random() % 40);
        return step;
    }
    step.side = int(random() % unsigned(settings.handhelds + 1));
    step.kind = int(random() % kKinds);
    const unsigned roll = random() % 100;
    // Forty in a hundred add, thirty-five edit and twenty-five delete, before the changes below: a
    // picture cannot be edited, and an edit or deletion with nothing to work on becomes an
    // addition.
    step.op = roll < 40 ? Op::Add : roll < 75 ? Op::Edit : Op::Delete;
    if (step.kind == kPicture && step.op == Op::Edit)
        step.op = Op::Add;
    // The numbers of this kind's items that the acting side holds now, which is why steps are
    // drawn one at a time, each after the last was carried out. Looking up an item the side never
    // held leaves a 0 in its record, which means the same as no entry.
    const auto present = [&](int kind, bool keptToo) {
        std::vector<int> numbers;
        for (const auto &[number, item] : m_items)
            if (item.kind == kind && holds(m_held[step.side][uuidFor(number)]) && (keptToo || !kept(number)))
                numbers.push_back(number);
        return numbers;
    };
    if (step.op != Op::Add) {
        const std::vector<int> targets = present(step.kind, false);
        if (!targets.empty()) {
            step.item = targets[random() % targets.size()];
            return step;
        }
        step.op = Op::Add;
    }
    // A batch or picture needs a recipe on the same side, and here the kept one will do. A
    // handheld that has not yet exchanged anything may have none, and then the step adds a recipe
    // instead.
    if (step.kind == kBatch || step.kind == kPicture) {
        const std::vector<int> recipes = present(kRecipe, true);
        step.owner = recipes.empty() ? 0 : recipes[random() % recipes.size()];
        if (step.owner == 0)
            step.kind = kRecipe;
    }
    step.item = m_nextItem++;
    return step;
}

// Makes one change on one side as its brewer would, putting the change number into the item's
// name. It returns false, with the store untouched, for a step that does not fit what the side
// holds. Such steps are normal while shrink() works: with an addition cut out, the later edits of
// that item have nothing to edit.
bool SyncModelRun::apply(const Step &step, int change)
{
    BRWSyncDataStore &data = store(step.side);
    const QString uuid = uuidFor(step.item);
    const QString named = name(step.kind, step.item, change);
    const Value now = nowOn(step.side);
    if (step.kind < kRecipe) {
        Value library = data.library(step.kind).mutableCopy();
        // True in both cases that do not fit: adding what is there already, and editing or
        // deleting what is not.
        if (library.contains(uuid) == (step.op == Op::Add))
            return false;
        if (step.op == Op::Delete) {
            library.remove(uuid);
        } else {
            Value item
                = step.op == Op::Add ? Value::dictionary({ { "UUID", uuid } }) : library[uuid].mutableCopy();
            item.set(kNameKeys[step.kind], named);
            item.set("DateLastModified", now);
            library.set(uuid, item);
        }
        data.replaceLibrary(step.kind, library);
    } else {
        Value index = data.recipeIndex().mutableCopy();
        // The recipe of a batch or picture, as this side links them.
        QString owner = step.op == Op::Add && step.kind != kRecipe ? uuidFor(step.owner) : QString();
        int batchAt = -1;
        int imageAt = -1;
        for (const auto &[recipeUUID, entry] : index.map()) {
            const Value batches = entry["Batches"];
            for (int i = 0; i < batches.size(); ++i)
                if (batches[i]["UUID"].toString() == uuid) {
                    owner = recipeUUID;
                    batchAt = i;
                }
            const Value images = entry["Images"];
            for (int i = 0; i < images.size(); ++i)
                if (images[i].toString() == uuid) {
                    owner = recipeUUID;
                    imageAt = i;
                }
        }
        const bool exists = step.kind == kRecipe ? index.contains(uuid)
            : step.kind == kBatch                ? batchAt >= 0
                                                 : imageAt >= 0;
        // The same test as for the libraries, and besides it a batch or picture must have its
        // recipe in this side's index.
        if (exists == (step.op == Op::Add) || (step.kind != kRecipe && !index.contains(owner)))
            return false;
        // Name and date stand both in the recipe and in its index entry, and both have to change
        // together: read() takes the name from the index.
        const auto editRecipe = [&](const QString &recipeUUID) {
            Value recipe = data.recipe(recipeUUID).mutableCopy();
            // The last twelve digits of an identity made by uuidFor() are the item's number, so
            // "000000000007" gives 7.
            const int number = recipeUUID.right(12).toInt();
            recipe.set("RecipeTitle", name(kRecipe, number, change));
            recipe.set("DateLastModified", now);
            data.addRecipe(recipe);
            Value entry = index[recipeUUID].mutableCopy();
            entry.set("Name", name(kRecipe, number, change));
            entry.set("DateLastModified", now);
            index.set(recipeUUID, entry);
        };
        Value entry = owner.isEmpty() ? Value() : index[owner].mutableCopy();
        switch (step.kind) {
        case kRecipe:
            if (step.op == Op::Add) {
                data.addRecipe(Value::dictionary(
                    { { "UUID", uuid }, { "RecipeTitle", named }, { "DateLastModified", now } }));
                index.set(uuid,
                    Value::dictionary({ { "UUID", uuid }, { "Name", named }, { "DateLastModified", now },
                        { "Images", Value::array() }, { "Batches", Value::array() } }));
            } else if (step.op == Op::Edit) {
                editRecipe(uuid);
            } else {
                // What hangs on the recipe goes with it: its pictures, its batches and their
                // pictures. adopt() then finds them all missing and gives them the same deletion
                // number as the recipe.
                const Value gone = index[uuid];
                for (const Value &image : gone["Images"].items())
                    data.removeImage(image.toString());
                for (const Value &batch : gone["Batches"].items()) {
                    for (const Value &image : batch["Images"].items())
                        data.removeImage(image.toString());
                    data.removeBatch(batch["UUID"].toString());
                }
                data.removeRecipe(uuid);
                index.remove(uuid);
            }
            break;
        case kBatch: {
            Value batches = entry["Batches"].mutableCopy();
            if (step.op == Op::Delete) {
                for (const Value &image : batches[batchAt]["Images"].items())
                    data.removeImage(image.toString());
                data.removeBatch(uuid);
                batches.removeAt(batchAt);
            } else {
                Value batch = step.op == Op::Add ? Value::dictionary({ { "UUID", uuid } })
                                                 : data.batch(uuid).mutableCopy();
                batch.set("Name", named);
                batch.set("BatchTitle", named);
                batch.set("DateLastModified", now);
                data.addBatch(batch);
                // The index entry is built anew, so an edited batch has to be given the pictures
                // it already listed or it would lose them.
                const Value listed
                    = Value::dictionary({ { "UUID", uuid }, { "Name", named }, { "DateLastModified", now },
                        { "Images", step.op == Op::Add ? Value::array() : batches[batchAt]["Images"] } });
                if (step.op == Op::Add)
                    batches.append(listed);
                else
                    batches.set(batchAt, listed);
            }
            entry.set("Batches", batches);
            index.set(owner, entry);
            break;
        }
        case kPicture: {
            Value images = entry["Images"].mutableCopy();
            if (step.op == Op::Add) {
                data.addImage(picture(), picture(), uuid);
                images.append(uuid);
                m_pictureMade[uuid] = change;
            } else {
                data.removeImage(uuid);
                images.removeAt(imageAt);
            }
            entry.set("Images", images);
            // Has to come before editRecipe(), which takes the recipe's entry from index, renames
            // it and puts it back. The other way round, this older copy of the entry would
            // overwrite the new name and date.
            index.set(owner, entry);
            // A picture added or taken away changes its recipe.
            editRecipe(owner);
            break;
        }
        default:
            break;
        }
        data.rebuildObjectGraph(index);
    }
    // Noted on addition and kept after a deletion, so that a later log line or violation can still
    // be matched to the item's kind and recipe.
    if (step.op == Op::Add)
        m_items[step.item] = { step.kind, step.kind == kBatch || step.kind == kPicture ? step.owner : 0 };
    // On the desktop the step counts only if the save succeeds; otherwise run() leaves it out of
    // the record as if it had not fitted.
    if (step.side == 0)
        return BRWSyncMainStore::sharedInstance().save(nullptr);
    m_handhelds[step.side - 1]->store.commitSetUp();
    return true;
}

// Runs one real exchange over a local pair of sockets, both engines in this thread's event loop,
// then reads both stores. If both sides ended normally, each item is put before the oracle; if
// not, only the losses the log named are noted. Either way adopt() then makes what was read the
// starting point of the next step.
void SyncModelRun::exchange(const Step &step, int index, std::vector<Violation> &found)
{
    Handheld &handheld = *m_handhelds[step.side - 1];
    // One identity, one partner record on the desktop.
    TestCoordinator &desktopSide = m_settings.oneIdentity ? m_handhelds[0]->desktop : handheld.desktop;
    TestCoordinator &handheldSide = handheld.coordinator;
    // The engines of the last exchange go before the sockets they used are replaced.
    connecting.reset();
    listening.reset();
    sockets = std::make_unique<SyncTest::LoopbackPair>();
    // The connecting side comes first and the listening side second; null stands for the desktop.
    const bool connected = step.desktopStarts ? connectEngines(nullptr, &handheld.store)
                                              : connectEngines(&handheld.store, nullptr);
    if (!connected) {
        found.push_back({ QStringLiteral("no connection"), index, QString() });
        return;
    }
    ++figures.exchanges;
    (step.desktopStarts ? connecting : listening)->setDelegate(&desktopSide);
    (step.desktopStarts ? listening : connecting)->setDelegate(&handheldSide);
    // The last message is the connecting side's, after it has kept the exchange: the listening
    // side's end of the connection goes before it arrives.
    const QPointer<QTcpSocket> listeningEnd = sockets->accepted;
    const QPointer<QTcpSocket> desktopEnd = step.desktopStarts ? sockets->client : sockets->accepted;
    // Taken from the model's record and not from the stores, because only the record knows
    // deletions. They are copies, so they still show the state before the exchange when adopt()
    // changes the record at the end.
    const Holdings desktopBefore = m_held[0];
    const Holdings handheldBefore = m_held[step.side];
    // The coordinators live through the whole run, so their lines and endings pile up; what
    // belongs to this exchange is what was added after these marks.
    const qsizetype linesBefore = desktopSide.statuses.size();
    const int desktopEnded = desktopSide.finalized;
    const int handheldEnded = handheldSide.finalized;
    int lines = 0;
    desktopSide.onStatus = [&](const QString &) {
        if (step.fault == Fault::DesktopKilled && ++lines == step.killAt)
            QTimer::singleShot(0, [desktopEnd] {
                if (desktopEnd)
                    desktopEnd->abort();
            });
    };
    // Called when the connecting side has kept the exchange, so from the desktop's ending if it
    // started and from the handheld's if not.
    const auto loseLast = [&] {
        if (step.fault == Fault::LastMessageLost && listeningEnd)
            listeningEnd->abort();
    };
    desktopSide.onFinalize = [&] {
        desktopSide.lastSync = Value::now();
        if (step.desktopStarts)
            loseLast();
    };
    handheldSide.onFinalize = [&] {
        // Each side dates its last sync by its own clock, so a handheld running an hour ahead
        // notes a time an hour ahead.
        handheldSide.lastSync = nowOn(step.side);
        if (!step.desktopStarts)
            loseLast();
    };
    QEventLoop loop;
    // Both engines post to the same centre, so the exchange is over at the second ending of any
    // sort. Only the first failure's reason is kept.
    int ends = 0;
    QString reason;
    auto &center = NotificationCenter::defaultCenter();
    for (const QString &end : { SyncVocabulary::SyncCompletedNotification,
             SyncVocabulary::SyncErroredNotification, SyncVocabulary::SyncAbortedNotification })
        center.addObserver(&loop, end, nullptr, [&, end](const Notification &n) {
            if (end != SyncVocabulary::SyncCompletedNotification && reason.isEmpty())
                reason = end + QStringLiteral(" ") + n.userInfo[SyncVocabulary::FailureReasonKey].toString();
            if (++ends >= 2)
                loop.quit();
        });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    connecting->startConversation();
    // Both endings may have come before startConversation() returned. The quit() was then spent on
    // a loop not yet running, and entering it now would wait out the twenty seconds.
    if (ends < 2)
        loop.exec();
    // The observers and the callbacks cleared next hold references to local variables of this
    // function, so none of them may outlive it.
    center.removeObserver(&loop);
    desktopSide.onStatus = nullptr;
    desktopSide.onFinalize = nullptr;
    handheldSide.onFinalize = nullptr;
    const QString starter = step.desktopStarts ? QStringLiteral("D starts") : QStringLiteral("H starts");
    if (ends < 2) {
        found.push_back({ QStringLiteral("exchange did not end, ") + starter, index, reason });
        // An exchange still under way must not write to the stores while they are read below.
        connecting.reset();
        listening.reset();
    }
    const bool desktopKept = desktopSide.finalized > desktopEnded;
    const bool handheldKept = handheldSide.finalized > handheldEnded;
    if (step.fault == Fault::None && !(desktopKept && handheldKept))
        found.push_back(
            { QStringLiteral("exchange without a fault did not complete, ") + starter, index, reason });

    const Holdings desktopAfter = read(0);
    const Holdings handheldAfter = read(step.side);
    const QStringList log = desktopSide.statuses.mid(linesBefore);
    if (desktopKept && handheldKept) {
        ++figures.judged;
        const std::set<QString> uuids
            = identitiesIn({ &desktopBefore, &handheldBefore, &desktopAfter, &handheldAfter });
        for (const QString &uuid : uuids) {
            ItemCase c;
            c.handheld = step.side;
            c.desktopBefore = heldIn(desktopBefore, uuid);
            c.handheldBefore = heldIn(handheldBefore, uuid);
            const auto saw = [this](int side, const QString &uuid, Held held) {
                const auto seen = m_seen[side].find(uuid);
                // Nothing held counts as seen, since there is no copy the other side could have
                // missed.
                return held == 0 || (seen != m_seen[side].end() && seen->second.count(held) > 0);
            };
            c.desktopSawHandhelds = saw(0, uuid, c.handheldBefore);
            c.handheldSawDesktops = saw(step.side, uuid, c.desktopBefore);
            // Read before this exchange's own result replaces it further down; read later, it
            // would say what the sides agree on now.
            c.agreed = heldIn(handheld.agreed, uuid);
            c.desktopAfter = heldIn(desktopAfter, uuid);
            c.handheldAfter = heldIn(handheldAfter, uuid);
            const auto named = handheld.named.find(uuid);
            // An earlier line counts only for the very same difference. If 12 on the desktop and 9
            // on the handheld were named, they may stay so in silence, but 15 against 9 needs a
            // line again.
            c.namedBefore = named != handheld.named.end()
                && named->second == std::pair { shown(c.desktopAfter), shown(c.handheldAfter) };
            const QStringList names = namesOf(uuid);
            for (const QString &line : log)
                for (const QString &itemName : names)
                    if (line.contains(itemName)) {
                        c.lines << line;
                        // The first two names are the item's own, and each line stops at its first
                        // match. A line that gives both the item and its recipe therefore counts
                        // as the item's own, and no line is counted twice here.
                        if (itemName == names[0] || itemName == names.value(1))
                            c.ownLines << line;
                        break;
                    }
            if (!c.lines.isEmpty())
                handheld.named[uuid] = { shown(c.desktopAfter), shown(c.handheldAfter) };
            // Looked up before this exchange adds its own losses below, so the allowances that
            // follow rest on lines of earlier exchanges.
            const auto lost = m_lostNamed.find(uuid);
            if (lost != m_lostNamed.end()) {
                for (const Held was : lost->second)
                    if (holds(c.desktopBefore) && std::abs(was) > c.desktopBefore && c.desktopSawHandhelds)
                        c.desktopStandsFor = std::max(c.desktopStandsFor, std::abs(was));
                c.handheldLossNamed = holds(c.handheldBefore) && lost->second.count(c.handheldBefore) > 0;
            }
            c.latestLostNamed = Oracle::latest(c) != 0 && c.handheldBefore == Oracle::latest(c)
                && lost != m_lostNamed.end() && lost->second.count(Oracle::latest(c)) > 0;
            // The desktop's copy replaced, or its deletion undone, with a line.
            if (!c.lines.isEmpty()
                && ((holds(c.desktopBefore) && shown(c.desktopAfter) != c.desktopBefore)
                    || (c.desktopBefore < 0 && holds(c.desktopAfter))))
                m_lostNamed[uuid].insert(c.desktopBefore);
            // One thing said twice in one exchange reads as two.
            if (c.ownLines.removeDuplicates() > 0)
                found.push_back({ QStringLiteral("a line said twice in one exchange, ") + starter, index,
                    QStringLiteral("%1: %2").arg(uuid.right(4), c.lines.join(" | ")) });
            if (shown(c.desktopAfter) == shown(c.handheldAfter) && holds(c.desktopAfter))
                handheld.agreed[uuid] = c.desktopAfter;
            else
                handheld.agreed.erase(uuid);
            // A batch or picture deleted with its recipe is back with it when a later change of
            // the recipe brought the recipe back: the recipe's own case judges that.
            const auto item = m_items.find(uuid.right(12).toInt());
            // With the recipe deleted as change 20, its batches and pictures are on record as -20,
            // and 20 is found in the set. The case is left out of the oracle altogether, so it
            // does not add to the count of returns either.
            if (m_recipeDeletions.count(-Oracle::latest(c)) && item != m_items.end() && item->second.owner > 0
                && holds(heldIn(desktopAfter, uuidFor(item->second.owner)))
                && holds(heldIn(handheldAfter, uuidFor(item->second.owner))))
                continue;
            // To be called once for an item and exchange: the oracle counts how often a deletion
            // was undone, and a second call would make one return look like two.
            const Breach breach = m_oracle.judge(c);
            if (breach == Breach::None)
                continue;
            int kind = -1;
            for (const auto &[number, item] : m_items)
                if (uuidFor(number) == uuid)
                    kind = item.kind;
            const QString kindName
                = kind < 0 ? QStringLiteral("item") : QString::fromLatin1(kKindNames[kind]);
            const QString hh = sideName(step.side);
            // The libraries go through the same steps: one kind of violation for all ten.
            const QString kindClass = kind >= 0 && kind < kRecipe ? QStringLiteral("library item") : kindName;
            // The first text is what shrink() compares to know the same violation again, so it
            // holds nothing particular to one item. Numbers, copies and log lines go into the
            // detail.
            found.push_back({ QStringLiteral("%1: %2, %3").arg(breachName(breach), kindClass, starter), index,
                QStringLiteral("%1: before D %2, %3 %4; expected on both: %5; after D %6, %3 %7; log: %8")
                    .arg(kindName + QStringLiteral(" ") + uuid.right(4), describe(c.desktopBefore), hh,
                        describe(c.handheldBefore), describe(shown(Oracle::latest(c))),
                        describe(c.desktopAfter), describe(c.handheldAfter),
                        c.lines.isEmpty() ? QStringLiteral("(none)") : c.lines.join(" | ")) });
        }
    }
    // An exchange cut off still says what it did with what the desktop kept of it: its copy
    // replaced, or its deletion undone, with a line, was named where it was lost. So is the
    // handheld's copy, lost to the desktop's with a line, that it keeps only for want of that end.
    if (!(desktopKept && handheldKept)) {
        for (const QString &uuid : identitiesIn({ &desktopBefore, &desktopAfter, &handheldBefore })) {
            const Held was = heldIn(desktopBefore, uuid);
            const Held now = heldIn(desktopAfter, uuid);
            const Held theirs = heldIn(handheldBefore, uuid);
            // With 12 on the desktop and 9 on the handheld before, a desktop that now shows 9 has
            // lost 12, and one that still shows 12 has beaten the handheld's 9. A new copy,
            // different from both, makes both true.
            const bool desktopLost = (holds(was) && shown(now) != was) || (was < 0 && holds(now));
            const bool handheldLost = holds(theirs) && shown(now) != theirs;
            if (!desktopLost && !handheldLost)
                continue;
            const QStringList names = namesOf(uuid);
            const bool named = std::any_of(log.begin(), log.end(), [&](const QString &line) {
                return std::any_of(
                    names.begin(), names.end(), [&](const QString &name) { return line.contains(name); });
            });
            if (named && desktopLost)
                m_lostNamed[uuid].insert(was);
            if (named && handheldLost)
                m_lostNamed[uuid].insert(theirs);
        }
    }
    // Each side now holds what it holds; what it lost went by the other side's deletion, or is
    // lost as of now.
    const auto deletedBy = [&](const Holdings &other) {
        return [&](const QString &uuid) -> Held {
            const auto it = other.find(uuid);
            // The other side had deleted the item before, so that deletion is what travelled here.
            // Keeping its number lets both sides record one and the same deletion.
            if (it != other.end() && it->second < 0)
                return it->second;
            // No deletion explains the loss, so it gets a change number of its own, later than all
            // so far.
            const int lost = m_nextChange++;
            m_changes[lost] = { index, QStringLiteral("the exchange") };
            return -lost;
        };
    };
    adopt(0, desktopAfter, deletedBy(handheldBefore));
    adopt(step.side, handheldAfter, deletedBy(desktopBefore));
}

// Starts afresh and carries out the steps in order. With generate set, steps must come in empty:
// each step is drawn when its turn comes, from what the sides hold by then, and appended, so the
// caller ends up with a list that can be replayed. A stopAt that is not empty ends the run after
// the first exchange that shows a violation of that kind.
std::vector<Violation> SyncModelRun::run(
    const Settings &settings, std::vector<Step> &steps, bool generate, const QString &stopAt)
{
    begin(settings);
    std::mt19937 random(settings.seed);
    std::vector<Violation> found;
    const int count = generate ? settings.steps : int(steps.size());
    for (int i = 0; i < count; ++i) {
        if (generate)
            steps.push_back(draw(random, settings));
        const Step &step = steps[size_t(i)];
        ++figures.steps;
        // Time passes before the step is looked at, so even one that turns out not to fit keeps
        // the later steps at their times.
        Clock::setForTesting(Clock::now().addMSecs(step.advanceMs));
        if (step.side > settings.handhelds)
            continue;
        if (step.op == Op::Exchange) {
            if (step.side < 1)
                continue;
            const size_t before = found.size();
            exchange(step, i, found);
            if (!stopAt.isEmpty())
                for (size_t v = before; v < found.size(); ++v)
                    if (found[v].kind == stopAt)
                        return found;
            continue;
        }
        // Taken before apply(), which writes it into the item's name. A step that does not fit
        // leaves a gap in the numbers, which does no harm: only their order counts.
        const int change = m_nextChange++;
        if (!apply(step, change))
            continue;
        // From "+1 s: D adds hop #7" this keeps "D adds hop #7".
        m_changes[change] = { i, step.text().section(QStringLiteral(": "), 1) };
        if (step.kind == kRecipe && step.op == Op::Delete)
            m_recipeDeletions.insert(change);
        // Whatever went missing went by this one change, so a recipe's batches and pictures share
        // its deletion number. That is how exchange() later finds that they went with a recipe.
        adopt(step.side, read(step.side), [change](const QString &) { return -change; });
    }
    return found;
}

// Speaks of the last run made by this object. After shrink() that is its last trial, which need
// not be the list of steps it returned.
bool SyncModelRun::holdsAfterRun(int side, int item) const
{
    const auto held = m_held[side].find(uuidFor(item));
    return held != m_held[side].end() && holds(held->second);
}

// Cuts away steps for as long as the same kind of violation still shows, first in large pieces,
// then in smaller ones. Each trial is a whole run from begin(), with its own stores and change
// numbers. The time budget is looked at between trials, so the last one may overrun it.
std::vector<Step> SyncModelRun::shrink(
    const Settings &settings, std::vector<Step> steps, const QString &kind, int budgetMs)
{
    QElapsedTimer timer;
    timer.start();
    // Whether the steps still show it; if so, they are cut after the exchange that does.
    const auto shows = [&](std::vector<Step> &candidate) {
        const std::vector<Violation> found = run(settings, candidate, false, kind);
        for (const Violation &v : found)
            if (v.kind == kind) {
                // The step is an index from 0, so a violation at 7 keeps eight steps.
                candidate.resize(size_t(v.step) + 1);
                return true;
            }
        return false;
    };
    // Steps that do not show the violation on a second run come back as they were, since there is
    // nothing to measure a shorter list against.
    if (!shows(steps))
        return steps;
    // Twelve steps are tried in pieces of 6, then 3, then 1 if none can go. The size does not fall
    // below 1, so the loop is left by the break below.
    for (size_t chunk = std::max<size_t>(steps.size() / 2, 1);; chunk = std::max<size_t>(chunk / 2, 1)) {
        for (size_t start = 0; start < steps.size() && timer.elapsed() < budgetMs;) {
            std::vector<Step> candidate = steps;
            candidate.erase(candidate.begin() + long(start),
                candidate.begin() + long(std::min(start + chunk, steps.size())));
            if (shows(candidate))
                steps = candidate;
            else
                start += chunk;
        }
        if (chunk == 1 || timer.elapsed() >= budgetMs)
            break;
    }
    // Shorter waits where they make no difference.
    for (size_t i = 0; i < steps.size() && timer.elapsed() < budgetMs; ++i) {
        if (steps[i].advanceMs <= 1)
            continue;
        std::vector<Step> candidate = steps;
        // One millisecond and not none, so that each step still comes later than the one before
        // it.
        candidate[i].advanceMs = 1;
        if (shows(candidate))
            steps = candidate;
    }
    return steps;
}

QString SyncModelRun::report(
    const Settings &settings, const std::vector<Step> &steps, const Violation &violation)
{
    QStringList lines;
    lines << QStringLiteral("[%1]").arg(violation.kind);
    lines << QStringLiteral("  %1; %2 steps").arg(settings.text()).arg(steps.size());
    for (size_t i = 0; i < steps.size(); ++i)
        lines << QStringLiteral("  %1. %2").arg(i + 1).arg(steps[i].text());
    lines << QStringLiteral("  %1").arg(violation.detail);
    // Settings and steps are joined by a semicolon, which neither code contains: they use dots
    // within a step and commas between steps.
    lines << QStringLiteral("  replay: ZYMORA_SYNC_MODEL_REPLAY='%1;%2'")
                 .arg(settings.code(), stepsCode(steps));
    return lines.join(QLatin1Char('\n'));
}

} // namespace SyncModel
