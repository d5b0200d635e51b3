// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculations/ValueTransformerUpdate.h"

#include <QHash>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

// The common ground of the calculator panes: a small model of numeric inputs and outputs, each
// reachable by its key so that the page's controls can be bound to it. Every setter tells the
// bound controls through valueChanged(key); a pane that watches its own inputs runs its update
// (refresh its own fields, then recalculate) on each change, so a reset or a clamp made inside a
// recalculation is handled exactly like the user's typing.
class BRWCalculatorPane : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Puts the inputs back to the pane's defaults through their setters.
    virtual void reset() = 0;

    double value(const QString &key) const;
    void setValue(const QString &key, double value);

signals:
    void valueChanged(const QString &key);

protected:
    struct Accessor {
        std::function<double()> get;
        std::function<void(double)> set;
    };
    void addKey(const QString &key, std::function<double()> get, std::function<void(double)> set);
    // A key read from a member and written through a setter of the pane (none: read-only).
    template <typename Pane, typename T, typename S>
    void addKey(const QString &key, T Pane::*member, void (Pane::*setter)(S))
    {
        Pane *self = static_cast<Pane *>(this);
        std::function<void(double)> set;
        if (setter)
            set = [self, setter](double v) { (self->*setter)(static_cast<S>(v)); };
        addKey(
            key, [self, member] { return static_cast<double>(self->*member); }, std::move(set));
    }

    // Shows the value in the field (when there is one) through the transformer's display form.
    template <typename Transformer> static void show(const QPointer<QLineEdit> &field, double value)
    {
        if (field)
            ValueTransformerUpdate::updateWithValue<Transformer>(*field, Value(value));
    }

private:
    QHash<QString, Accessor> m_accessors;
};

// A pane that observes a set of its own inputs: setting one of them runs observeValueForKeyPath.
class BRWObservingPane : public BRWCalculatorPane
{
    Q_OBJECT
public:
    using BRWCalculatorPane::BRWCalculatorPane;

protected:
    // Stores the value, tells the bound controls, then runs the update when the key is observed.
    template <typename T> void change(T &member, T value, const QString &key)
    {
        member = value;
        emit valueChanged(key);
        if (m_observing && m_observedKeys.contains(key))
            observeValueForKeyPath(key);
    }
    void addObservers(const QStringList &keys)
    {
        m_observedKeys = keys;
        m_observing = true;
    }
    void removeObservers() { m_observing = false; }
    void resumeObservers() { m_observing = true; }
    virtual void observeValueForKeyPath(const QString &key) = 0;

private:
    QStringList m_observedKeys;
    bool m_observing = false;
};
