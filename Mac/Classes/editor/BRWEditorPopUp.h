// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

// A cell's menu of stored English words: the items show the localized words, the record keeps the
// English word at the same index (a title is not always the stored word).
namespace BRWEditorPopUp
{

// Fills the menu with the localized words and selects the stored one, the first when it is none
// of them; the record is not touched.
void fill(QComboBox *popUp, const QStringList &stored, const QStringList &titles, const QString &chosen);
void fill(QComboBox *popUp, const QStringList &stored, const QString &chosen);
// Selects the stored word's index, the first when it is none of them.
void select(QComboBox *popUp, const QStringList &stored, const QString &chosen);

} // namespace BRWEditorPopUp
