// SPDX-License-Identifier: GPL-3.0-or-later
// The user's preferences: what a key reads after each kind of change, and reads on many threads.
#include "platform/UserDefaults.h"

#include <QSettings>
#include <QThread>

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

class UserDefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override { UserDefaults::standard().resetForTesting(); }
    void TearDown() override { UserDefaults::standard().resetForTesting(); }
    UserDefaults &defaults = UserDefaults::standard();
};

} // namespace

TEST_F(UserDefaultsTest, EachChangeIsReadAtOnce)
{
    const QString key = QStringLiteral("Units");
    // Each step changes the key one way; the read after it shows the change.
    const struct {
        const char *step;
        std::function<void(UserDefaults &)> change;
        long long reads;
    } steps[] = {
        { "registered",
            [&](UserDefaults &d) {
                d.registerDefaults(Value::dictionary({ { key, 3 } }));
            },
            3 },
        { "stored", [&](UserDefaults &d) { d.set(key, Value(2)); }, 2 },
        { "registered again",
            [&](UserDefaults &d) {
                d.registerDefaults(Value::dictionary({ { key, 1 } }));
            },
            2 },
        { "removed", [&](UserDefaults &d) { d.remove(key); }, 1 },
        { "stored, then stored as null",
            [&](UserDefaults &d) {
                d.set(key, Value(2));
                d.set(key, Value());
            },
            1 },
        { "written by another settings object",
            [&](UserDefaults &d) {
                QSettings other(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("marrowdale.com"),
                    QStringLiteral("Zymora"));
                other.setValue(key, 2);
                other.sync();
                d.synchronize();
            },
            2 },
    };
    for (const auto &s : steps) {
        (void)defaults.integer(key); // read before each change, so that a stale read would show
        s.change(defaults);
        EXPECT_EQ(defaults.integer(key), s.reads) << s.step;
    }
}

TEST_F(UserDefaultsTest, AReadValueChangedByItsReaderChangesNothingStored)
{
    const QString key = QStringLiteral("ColumnWidths");
    defaults.registerDefaults(
        Value::dictionary({ { key, Value::dictionary({ { QStringLiteral("Name"), 120 } }) } }));
    Value widths = defaults.object(key);
    widths.set(QStringLiteral("Name"), Value(10));
    EXPECT_EQ(defaults.object(key)[QStringLiteral("Name")].longLongValue(), 120);
}

TEST_F(UserDefaultsTest, ReadsOnManyThreadsWhileTheValueChanges)
{
    const QString key = QStringLiteral("HopUnits");
    defaults.set(key, Value(1));
    std::atomic<bool> stop { false };
    std::atomic<int> unexpected { 0 };
    std::vector<std::unique_ptr<QThread>> readers;
    for (int n = 0; n < 4; ++n) {
        readers.emplace_back(QThread::create([&] {
            while (!stop.load()) {
                const long long units = defaults.integer(key);
                if (units != 1 && units != 2)
                    ++unexpected;
            }
        }));
        readers.back()->start();
    }
    for (int n = 0; n < 200; ++n)
        defaults.set(key, Value(n % 2 ? 1 : 2));
    stop = true;
    for (auto &reader : readers)
        reader->wait();
    EXPECT_EQ(unexpected.load(), 0);
    EXPECT_EQ(defaults.integer(key), 1); // the last value set (n = 199)
}
