// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWRecipeInspectorController.h"

#include "calculations/LocalizedString.h"

#include <QWidget>

BRWRecipeInspectorController::BRWRecipeInspectorController(QObject *parent)
    : QObject(parent)
{
}

BRWRecipeInspectorController::~BRWRecipeInspectorController()
{
    setRecipe(Value());
    delete m_window;
}

void BRWRecipeInspectorController::setRecipe(const Value &recipe)
{
    if (recipe.isSameContainer(m_recipe) && recipe.type() == m_recipe.type())
        return;
    m_recipe = recipe;
    refreshUI();
}

void BRWRecipeInspectorController::refreshUI()
{
}

QWidget *BRWRecipeInspectorController::window()
{
    if (!m_window) {
        m_window = new QWidget(nullptr, Qt::Tool);
        m_window->setAttribute(Qt::WA_ShowWithoutActivating);
        m_window->setWindowTitle(Localized_String(QStringLiteral("Recipe Inspector")));
        m_window->resize(260, 420);
    }
    return m_window;
}

void BRWRecipeInspectorController::showWindow(QObject *)
{
    window()->show();
}

void BRWRecipeInspectorController::close()
{
    if (m_window)
        m_window->close();
}
