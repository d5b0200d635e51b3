// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Every user-visible text that the framework and the application build in code passes through
// here: the key is the English text, the result its entry in the application's string table for
// the user's language, or the key itself when there is none. The comment is for translators only.
QString Localized_String(const QString &key, const QString &comment = QString());
