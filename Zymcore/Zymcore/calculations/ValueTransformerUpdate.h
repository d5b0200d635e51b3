// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

// Shows a stored value in a text field through a value transformer class, as the calculators show
// every result. Any field with setText(QString) works (a QLineEdit or QLabel in the application),
// so the framework never needs to know widgets.
namespace ValueTransformerUpdate
{

template <typename Transformer, typename Field> void updateWithValue(Field &field, const Value &value)
{
    const Transformer transformer;
    field.setText(transformer.transformedValue(value).toString());
}

} // namespace ValueTransformerUpdate
