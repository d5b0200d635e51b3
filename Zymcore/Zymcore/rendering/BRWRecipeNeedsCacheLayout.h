// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The layout of the recipe needs file, shared by its reader and its writer. All numbers are
// little-endian; the parts follow one another without gaps:
//
//   header       "ZYMNEEDS", then the u32 counts below in this order
//   identities   u32 offsets [identities + 1], then their UTF-8 bytes
//   texts        u32 offsets [texts + 1], then their UTF-8 bytes (kinds, names, amounts as text)
//   numbers      u64 [numbers] (names and amounts stored as numbers, by their bits)
//   recipes      Recipe [recipes], each recipe's needs following on from the one before
//   needs        Need [needs]
//   details      Detail [needs]
namespace BRWRecipeNeedsCacheLayout
{

constexpr char Magic[8] = { 'Z', 'Y', 'M', 'N', 'E', 'E', 'D', 'S' };
// Raised whenever what a recipe's needs are, or how they are kept, changes: a file of another
// version is not read.
constexpr quint32 Version = 1;

struct Header {
    char magic[8];
    quint32 version;
    quint32 identities;
    quint32 identityBytes;
    quint32 texts;
    quint32 textBytes;
    quint32 numbers;
    quint32 recipes;
    quint32 needs;
};

// A recipe: the key of its stored archive (the hash's two halves and the length) and its needs.
struct Recipe {
    quint64 hashLow;
    quint64 hashHigh;
    quint64 length;
    quint32 firstNeed;
    quint32 needCount;
};

// What the stock is matched on: the identity and the amount as the stock comparisons read it.
struct Need {
    quint32 identity;
    float required;
};

// What an entry shows of a need: its kind (a text) and its name and amount (values).
enum Tag : quint8 { None = 0, Text = 1, Whole = 2, Number = 3 };
struct Detail {
    quint32 type;
    quint32 name; // a text or a number, by its tag
    quint32 amount;
    quint8 nameTag;
    quint8 amountTag;
    quint16 unused;
};

static_assert(sizeof(Header) == 40 && sizeof(Recipe) == 32 && sizeof(Need) == 8 && sizeof(Detail) == 16);

// The largest file read or written: the needs of some 500,000 recipes (about 400 bytes each). A
// larger library is reported on without the file, as if it were not there.
constexpr qint64 MaxFileBytes = 256 * 1024 * 1024;

} // namespace BRWRecipeNeedsCacheLayout
