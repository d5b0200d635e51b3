// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/StoreSchema.h"
#include "support/FreshHome.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>

// A fresh home and data folder for each test, with the store forgotten before and after, alerts
// cleared and an open failure recorded instead of ending the test run.
class StoreTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString home() const { return m_home.path(); }
    QString dataHome() const { return m_home.dataPath(); }
    QString documents() const { return m_home.documentsPath(); }

    int m_openFailures = 0;

private:
    FreshHome m_home;
};

// A small schema of its own for the engine tests: parents (whose "payload" is loaded on demand,
// its digest kept in "payloadDigest") with cascading children, tags linked many-to-many with parents.
std::shared_ptr<const StoreSchema> testSchema(int version = 1);
QByteArray fileBytes(const QString &path);
