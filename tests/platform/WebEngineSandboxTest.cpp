// SPDX-License-Identifier: GPL-3.0-or-later
// The web engine's sandbox is turned off exactly where it cannot start, and a choice made in the
// environment is left alone.
#include "platform/WebEngineSandbox.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace
{

constexpr char Variable[] = "QTWEBENGINE_DISABLE_SANDBOX";

TEST(WebEngineSandbox, TurnedOffForRootAndWithoutUserNamespacesOnly)
{
    const bool wasSet = qEnvironmentVariableIsSet(Variable);
    const QByteArray was = qgetenv(Variable);
    const struct {
        unsigned user;
        bool namespaces;
        const char *preset; // nullptr: not set
        const char *after; // nullptr: still not set
        bool says;
    } cases[] = {
        { 0, true, nullptr, "1", true }, // root
        { 0, false, nullptr, "1", true },
        { 1000, true, nullptr, nullptr, false }, // a plain user keeps the sandbox
        { 1000, false, nullptr, "1", true }, // a container without user namespaces
        { 0, true, "0", "0", false }, // what the environment says stays
    };
    for (const auto &c : cases) {
        const std::string label
            = std::to_string(c.user) + (c.namespaces ? " with" : " without") + " namespaces";
        if (c.preset)
            qputenv(Variable, c.preset);
        else
            qunsetenv(Variable);
        const QString reason = WebEngineSandbox::prepareFor(c.user, c.namespaces);
        EXPECT_EQ(!reason.isEmpty(), c.says) << label;
        EXPECT_EQ(qEnvironmentVariableIsSet(Variable), c.after != nullptr) << label;
        if (c.after) {
            EXPECT_EQ(qgetenv(Variable), QByteArray(c.after)) << label;
        }
    }
    if (wasSet)
        qputenv(Variable, was);
    else
        qunsetenv(Variable);
}

TEST(WebEngineSandbox, TheHelperProgramIsFoundOrNamed)
{
    qputenv("QTWEBENGINEPROCESS_PATH", "/nonexistent/QtWebEngineProcess");
    EXPECT_TRUE(
        WebEngineSandbox::missingHelperProgram().contains(QStringLiteral("/nonexistent/QtWebEngineProcess")));
    qunsetenv("QTWEBENGINEPROCESS_PATH");
    // The tests themselves draw pages, so the installed engine has its helper.
    EXPECT_EQ(WebEngineSandbox::missingHelperProgram(), QString());
}

} // namespace
