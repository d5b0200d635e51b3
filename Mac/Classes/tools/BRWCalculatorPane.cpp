// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/BRWCalculatorPane.h"

// Reads and writes a pane's numbers by key. An unknown key reads as 0.0, and writing an unknown or
// read-only key does nothing, so a misspelt key passes silently.
double BRWCalculatorPane::value(const QString &key) const
{
    const auto it = m_accessors.constFind(key);
    return it == m_accessors.constEnd() ? 0.0 : it->get();
}

void BRWCalculatorPane::setValue(const QString &key, double value)
{
    const auto it = m_accessors.constFind(key);
    if (it != m_accessors.constEnd() && it->set)
        it->set(value);
}

void BRWCalculatorPane::addKey(
    const QString &key, std::function<double()> get, std::function<void(double)> set)
{
    m_accessors.insert(key, Accessor { std::move(get), std::move(set) });
}
