// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Taking over an earlier store folder once: its whole content is copied into a temporary folder
// beside the store folder, the copied store is checked, and only then are the entries renamed into
// place, the store file last. Any failure leaves both folders as they were.
class EarlierStoreFolder
{
public:
    EarlierStoreFolder() = delete;

    // Copies the folder `from` into the folder `to`; false with the reason in *error when the copy
    // cannot be made or checked, or an entry of it is already in `to`.
    static bool takeOver(const QString &from, const QString &to, QString *error);
};
