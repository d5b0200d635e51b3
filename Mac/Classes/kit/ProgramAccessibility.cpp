// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/ProgramAccessibility.h"

#include "kit/ProgramStrings.h"

#include <QAccessible>
#include <QAccessibleApplication>
#include <QAccessibleWidget>
#include <QApplication>
#include <QString>
#include <QToolButton>

#include <utility>

namespace
{

// A tool button as Qt tells it, but a checkable one is a button that stays pressed while it is
// on, not a check box. Everything is read when asked: the interface is made as the button is
// (its first label already sends an event), before it is made checkable or given a menu.
class ToolButtonAccessible : public QAccessibleWidget
{
public:
    explicit ToolButtonAccessible(QToolButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QAccessible::Role role() const override
    {
        if (!button()->menu())
            return QAccessible::Button;
        return button()->popupMode() == QToolButton::DelayedPopup ? QAccessible::ButtonDropDown
                                                                  : QAccessible::ButtonMenu;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = button()->isCheckable();
        state.checked = button()->isChecked();
        state.pressed = button()->isDown() || button()->isChecked();
        if (button()->menu())
            state.hasPopup = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && text.isEmpty()) {
            // The label without its mnemonic marks ("&&" is a shown "&").
            text = button()->text();
            text.replace(QLatin1String("&&"), QString(QChar(1)));
            text.remove(QLatin1Char('&'));
            text.replace(QChar(1), QLatin1Char('&'));
        }
        if (kind == QAccessible::Description && text.isEmpty())
            text = button()->toolTip();
        return text;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (button()->isEnabled()) {
            if (button()->menu())
                names << showMenuAction();
            if (!button()->menu() || button()->popupMode() != QToolButton::InstantPopup)
                names << (button()->isCheckable() ? toggleAction() : pressAction());
        }
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (!button()->isEnabled())
            return;
        if (action == showMenuAction() && button()->menu())
            button()->showMenu();
        else if (action == toggleAction() || action == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QToolButton *button() const { return static_cast<QToolButton *>(widget()); }
};

class ApplicationAccessible : public QAccessibleApplication
{
public:
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Description)
            return ProgramAccessibility::applicationDescription();
        return QAccessibleApplication::text(kind);
    }
};

QAccessibleInterface *makeInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("QToolButton"))
        if (auto *button = qobject_cast<QToolButton *>(object))
            return new ToolButtonAccessible(button);
    if (object == qApp && className == QLatin1String("QApplication"))
        return new ApplicationAccessible;
    return nullptr;
}

} // namespace

namespace ProgramAccessibility
{

void install()
{
    static bool installed = false;
    if (std::exchange(installed, true))
        return;
    QAccessible::installFactory(&makeInterface);
}

QString applicationDescription()
{
    return ProgramStrings::text(
        QStringLiteral("Recipes, batches, ingredient libraries and stock for home brewers"));
}

} // namespace ProgramAccessibility
