// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StorePredicate.h"

// Orders two values and tests a value against a predicate in memory. compare() settles nulls
// first, then pairs of the same kind, and compares mixed kinds by their text. matches() builds the
// four range operators on compare(), while equality uses the value's own operator and the text
// operators search the converted text.
int StorePredicate::compare(const Value &a, const Value &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (a.isNumber() && b.isNumber()) {
        const double x = a.doubleValue(), y = b.doubleValue();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.isDate() && b.isDate()) {
        const double x = a.dateValue(), y = b.dateValue();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.isData() && b.isData())
        return a.toData() < b.toData() ? -1 : (b.toData() < a.toData() ? 1 : 0);
    return QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
}

bool StorePredicate::matches(const Value &attributeValue) const
{
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    switch (op) {
    case Operator::Equal:
        return attributeValue == value;
    case Operator::NotEqual:
        return !(attributeValue == value);
    case Operator::Contains:
        return !attributeValue.isNull() && attributeValue.toString().contains(value.toString(), cs);
    case Operator::BeginsWith:
        return !attributeValue.isNull() && attributeValue.toString().startsWith(value.toString(), cs);
    case Operator::Less:
        // compare() ranks null below every value, so without the null test a missing attribute
        // would count as less than any bound. The other range and text operators exclude null too.
        return !attributeValue.isNull() && compare(attributeValue, value) < 0;
    case Operator::LessOrEqual:
        return !attributeValue.isNull() && compare(attributeValue, value) <= 0;
    case Operator::Greater:
        return !attributeValue.isNull() && compare(attributeValue, value) > 0;
    case Operator::GreaterOrEqual:
        return !attributeValue.isNull() && compare(attributeValue, value) >= 0;
    }
    return false;
}
