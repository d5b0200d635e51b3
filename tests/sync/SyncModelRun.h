// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A brewer's days with the desktop and one or two handhelds, played from a seed: items of every
// kind (the ten libraries, recipes, their batches and pictures) added, edited and deleted on every
// side, the clock moved on between steps, exchanges started by either side, some of them with the
// last message lost or the desktop killed. After every exchange both sides ended normally, the
// oracle (SyncModelOracle.h) judges each item. A run can be replayed from its steps, and a
// violation shrunk to the fewest steps that still show it.
//
// The handhelds are this program's engine over an in-memory store, going by dates alone as the
// handheld does by its own rules; each keeps its last-sync time on its own clock.
#include "SyncModelOracle.h"
#include "SyncStoreFixture.h"

#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <vector>

namespace SyncModel
{

// Kinds after the ten libraries (0 to 9, in the exchange's order).
constexpr int kRecipe = 10;
constexpr int kBatch = 11;
constexpr int kPicture = 12;
constexpr int kKinds = 13;

struct Settings {
    unsigned seed = 1;
    int steps = 60;
    int handhelds = 1;
    int clockAhead[2] = { 0, 0 }; // seconds each handheld's clock runs ahead of the desktop's
    double faults = 0.3; // the share of exchanges whose last message is lost or whose desktop is killed
    // Both handhelds carry one sync identity (restored from one backup): the desktop keeps one
    // partner record for the two.
    bool oneIdentity = false;
    QString text() const;
    QString code() const;
    static std::optional<Settings> fromCode(const QString &code);
};

enum class Op { Add, Edit, Delete, Exchange };
enum class Fault { None, LastMessageLost, DesktopKilled };

struct Step {
    int advanceMs = 1; // the clock moves on before the step
    int side = 0; // 0 the desktop, 1 and 2 the handhelds; for an exchange, the handheld
    Op op = Op::Add;
    int kind = 0;
    int item = 0; // its identity is SyncFixtures::uuidFor(item)
    int owner = 0; // the recipe of a new batch or picture
    bool desktopStarts = false;
    Fault fault = Fault::None;
    int killAt = 0; // the desktop's progress line after which it is killed
    QString text() const;
    QString code() const;
    static std::optional<Step> fromCode(const QString &code);
};

QString stepsCode(const std::vector<Step> &steps);
std::optional<std::vector<Step>> stepsFromCode(const QString &code);

struct Violation {
    QString kind; // what was breached, of which kind of item, who started
    int step = 0; // the exchange that showed it, counted from 0
    QString detail; // what the oracle expected, what happened, what the log said
};

struct RunFigures {
    int runs = 0;
    int steps = 0;
    int exchanges = 0;
    int judged = 0; // exchanges both sides ended normally
};

class SyncModelRun : public SyncStoreTest
{
protected:
    void TearDown() override;
    // Plays the settings from a fresh store: the steps given, or, with `generate`, steps drawn from
    // the seed (appended to `steps`). Stops at the first violation of the kind `stopAt` names.
    std::vector<Violation> run(
        const Settings &settings, std::vector<Step> &steps, bool generate, const QString &stopAt = QString());
    // The fewest steps found, within `budgetMs`, that still show a violation of that kind.
    std::vector<Step> shrink(
        const Settings &settings, std::vector<Step> steps, const QString &kind, int budgetMs);
    QString report(const Settings &settings, const std::vector<Step> &steps, const Violation &violation);
    // Whether the side (0 the desktop, 1 and 2 the handhelds) holds the item after the last run.
    bool holdsAfterRun(int side, int item) const;
    RunFigures figures;

private:
    using Holdings = std::map<QString, Held>;
    // A handheld, and what the desktop keeps of it as its partner.
    struct Handheld {
        MemorySyncStore store;
        TestCoordinator coordinator; // goes by dates alone
        TestCoordinator desktop; // the desktop's side of this partner: keeps what each item was
        // The differences the desktop's log named, as the two sides held them then.
        std::map<QString, std::pair<Held, Held>> named;
        Holdings agreed; // the copies both held after their last exchange both ended normally
        Handheld()
        {
            desktop.keepsItems = true;
            coordinator.byDatesAlone = true;
        }
    };
    struct Change {
        int step;
        QString what;
    };
    struct Item {
        int kind;
        int owner;
    };

    void begin(const Settings &settings);
    Step draw(std::mt19937 &random, const Settings &settings);
    bool apply(const Step &step, int change);
    void exchange(const Step &step, int index, std::vector<Violation> &found);
    BRWSyncDataStore &store(int side);
    Value nowOn(int side) const;
    Holdings read(int side);
    // Takes what the side now holds; an item it held and lacks now was deleted by `deletedBy`.
    void adopt(int side, const Holdings &now, const std::function<Held(const QString &)> &deletedBy);
    QString name(int kind, int item, int change) const;
    // The texts a log line names the item by.
    QStringList namesOf(const QString &uuid) const;
    QString describe(Held held) const;

    Settings m_settings;
    std::unique_ptr<Handheld> m_handhelds[2];
    Holdings m_held[3];
    std::map<QString, std::set<Held>> m_seen[3]; // every copy or deletion each side held of an item
    std::map<int, Item> m_items;
    std::map<QString, int> m_pictureMade; // picture -> the change that added it
    std::map<int, Change> m_changes;
    std::set<int> m_recipeDeletions; // changes that deleted a recipe, with its batches and pictures
    // Of each item, the copies the desktop held until an exchange that named the item replaced them.
    std::map<QString, std::set<Held>> m_lostNamed;
    int m_nextChange = 1;
    int m_nextItem = 1;
    Oracle m_oracle;
};

} // namespace SyncModel
