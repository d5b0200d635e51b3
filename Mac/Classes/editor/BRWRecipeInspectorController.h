// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QObject>
#include <QPointer>

class QWidget;

// The floating window beside the editor that sums up the recipe being edited. The editor gives it
// the recipe (for a batch, its "ModifiedRecipe") and calls refreshUI() after every recalculation;
// it never takes the keyboard focus from the main window.
class BRWRecipeInspectorController : public QObject
{
    Q_OBJECT
public:
    explicit BRWRecipeInspectorController(QObject *parent = nullptr);
    ~BRWRecipeInspectorController() override;

    Value recipe() const { return m_recipe; }
    // A different dictionary is kept and shown; the same one again does nothing.
    void setRecipe(const Value &recipe);
    virtual void refreshUI();
    QWidget *window();
    void showWindow(QObject *sender);
    void close();

private:
    Value m_recipe;
    QPointer<QWidget> m_window;
};
