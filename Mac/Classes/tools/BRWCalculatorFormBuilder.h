// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculations/BRWTypedQuantity.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class BRWCalculatorPane;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

// The bindings between a calculator page's controls and its pane: typed text is read back into
// the pane's number (in the unit the field shows), a result follows the pane's value, and a
// pop-up menu follows and sets an index. Every page of the calculators window is built from
// these few parts.
class BRWCalculatorFormBuilder
{
public:
    // Reads typed text into a number through the program's one entrance for typed quantities, in
    // the quantity's range; an empty optional means the text is refused (the pane keeps its value).
    // It is given the value the field shows, so that a bare number is read in the unit shown.
    using Reader = std::function<std::optional<double>(const QString &typed, double shown)>;
    using Writer = std::function<QString(double)>;

    // Typed text read as a gravity, temperature, volume, weight or hop weight, in the ranges the
    // editors take. A bare number is read in the unit the field shows: "15" beside "0.0 qts" is 15
    // quarts, not gallons as a bare volume of its size would be elsewhere.
    static Reader gravityReader();
    // A gravity where specific gravity is asked for: a bare number is specific gravity.
    static Reader specificGravityReader();
    static Reader temperatureReader();
    static Reader volumeReader();
    static Reader weightReader();
    static Reader hopWeightReader();
    // Typed text read as one plain figure in the user's locale: its words, its range.
    static Reader numberReader(const BRWTypedQuantity::Figure &figure);
    // A plain number with n decimals in the user's locale.
    static Writer numberWriter(int decimals);

    // A page: a column of boxes with a comment line at the top.
    static QWidget *page(const QString &comment, QVBoxLayout **column);
    static QFormLayout *box(QVBoxLayout *column, const QString &title);

    // A field the pane fills itself (an outlet): typed text goes to the key through the reader.
    static QLineEdit *filledField(BRWCalculatorPane *pane, const QString &key, const Reader &reader);
    // A field bound both ways to the key, shown with the writer.
    static QLineEdit *boundField(
        BRWCalculatorPane *pane, const QString &key, const Reader &reader, const Writer &writer);
    // A result that follows the key, shown with the writer.
    static QLabel *result(BRWCalculatorPane *pane, const QString &key, const Writer &writer);
    // A pop-up menu of the entries whose index is the key.
    static QComboBox *choice(BRWCalculatorPane *pane, const QString &key, const QStringList &entries);
    // A form row with a localized label.
    static void row(QFormLayout *form, const char *label, QWidget *field);
};
