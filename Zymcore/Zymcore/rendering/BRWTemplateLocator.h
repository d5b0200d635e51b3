// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where a page template lives: the resource of that name and type "html" among the application's
// resources (Resources/ and its subfolders, beside the program first, then the source tree's copy
// for a program run from its build folder).
class BRWTemplateLocator {
public:
    BRWTemplateLocator() = delete;
    // The template's path, or "" when there is none.
    static QString pathForTemplate(const QString &name);
};
