// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculations/BRWTypedQuantity.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QWidget;

// The controls of the preferences panes that edit a user default directly: a pop-up menu of a
// choice list whose position is the stored number, and a number field. Each reads its default
// when it is made and writes (and synchronises) only when the brewer changes it.
namespace BRWPrefPanes
{

QComboBox *choice(QFormLayout *form, const QString &label, const QString &key, const QStringList &entries);
// A number default: the figure decides the words and the range it takes.
QDoubleSpinBox *number(QFormLayout *form, const QString &label, const QString &key,
    const BRWTypedQuantity::Figure &figure, int decimals);
// The Units and Hops panes; General is the window's own (it carries the altitude).
QWidget *makeUnitsPane();
QWidget *makeHopsPane();

} // namespace BRWPrefPanes
