// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

// The one condition and the one order of a store fetch. A predicate compares one attribute with a
// value; equality is exact (text: the same characters, case counts). Sorting compares values in
// their natural order: text by character code, numbers and dates by value, a missing value first.
struct StorePredicate {
    enum class Operator { Equal, NotEqual, Contains, BeginsWith, Less, LessOrEqual, Greater, GreaterOrEqual };

    QString key;
    Operator op = Operator::Equal;
    Value value;
    bool caseInsensitive = false; // for Contains and BeginsWith

    static StorePredicate equal(const QString &key, const Value &value)
    {
        return { key, Operator::Equal, value };
    }
    static StorePredicate contains(const QString &key, const QString &text, bool caseInsensitive = false)
    {
        return { key, Operator::Contains, Value(text), caseInsensitive };
    }

    bool matches(const Value &attributeValue) const;
    // Natural order of two attribute values: negative, 0 or positive.
    static int compare(const Value &a, const Value &b);
};

// A text attribute sorts in the order of names (NameOrder), unset values first; other attributes
// in their natural order.
struct StoreSort {
    QString key;
    bool ascending = true;
};
