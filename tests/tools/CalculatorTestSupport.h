// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculations/DecimalPlaces.h"
#include "kit/BRWDefaultsCatalogue.h"
#include "platform/UserDefaults.h"
#include "tools/BRWNewCalculatorController.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>

#include <memory>

// A fresh calculators window over the launch defaults, temperatures in Celsius, numbers typed and
// shown in an English locale whatever the machine's locale is.
class CalculatorWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        DecimalPlaces::createFormatter();
        UserDefaults::standard().resetForTesting();
        BRWDefaultsCatalogue::registerApplicationDefaults();
        UserDefaults::standard().set(QStringLiteral("TemperatureUnit"), Value(0));
        window = std::make_unique<BRWNewCalculatorController>();
    }
    void TearDown() override { window.reset(); }

    // Types the text into the page's field named by the key and leaves the field, or picks the
    // entry at that index of a pop-up menu.
    static void enter(QWidget *page, const QString &key, const QString &text)
    {
        if (auto *menu = page->findChild<QComboBox *>(key)) {
            menu->setCurrentIndex(text.toInt());
            return;
        }
        auto *field = page->findChild<QLineEdit *>(key);
        ASSERT_NE(field, nullptr) << key.toStdString();
        field->setText(text);
        field->setModified(true); // as a key press marks it
        emit field->editingFinished();
    }

    std::unique_ptr<BRWNewCalculatorController> window;
};
