// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/DeleteConfirmation.h"
#include "kit/PopoverPlacement.h"
#include "platform/AlertService.h"
#include "shell/ZymoraApplication.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Runs `answer` on the alert once it is on screen.
void whenShown(const std::function<void(QMessageBox *)> &answer)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(box);
        }
    });
    timer->start();
}

} // namespace

// Esc and closing the alert's window answer its cancel button, never Delete.
TEST(AlertPresenter, DismissingADeleteAlertAnswersCancel)
{
    AlertService::Alert alert;
    alert.title = QStringLiteral("Delete Items");
    alert.message = QStringLiteral("Are you sure you want to delete the selected items?");
    alert.buttons = { QStringLiteral("Cancel"), QStringLiteral("Delete") };
    alert.cancelButton = 0;
    const std::pair<const char *, std::function<void(QMessageBox *)>> ways[] = {
        { "Esc",
            [](QMessageBox *box) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(box, &press);
            } },
        { "close", [](QMessageBox *box) { box->close(); } },
        { "reject", [](QMessageBox *box) { box->reject(); } },
    };
    for (const auto &[way, dismiss] : ways) {
        whenShown(dismiss);
        EXPECT_EQ(ZymoraApplication::presentAlert(alert), 0) << way;
    }
    whenShown([](QMessageBox *box) {
        for (QAbstractButton *button : box->buttons())
            if (button->text() == QLatin1String("Delete"))
                button->click();
    });
    EXPECT_EQ(ZymoraApplication::presentAlert(alert), 1) << "only the Delete button deletes";
}

TEST(AlertPresenter, DeleteConfirmationIsTrueOnlyForDelete)
{
    for (int answer : { 0, 1 }) {
        AlertService::installPresenter([answer](const AlertService::Alert &alert) {
            EXPECT_EQ(alert.cancelButton, 0);
            EXPECT_EQ(alert.buttons.value(alert.cancelButton), QStringLiteral("Cancel"));
            return answer;
        });
        EXPECT_EQ(DeleteConfirmation::confirm(QStringLiteral("Delete Items"), QStringLiteral("Sure?")),
            answer == 1);
    }
    AlertService::installPresenter(nullptr);
}

// A popover opened near an edge of the screen is moved inside the screen's available area.
TEST(PopoverPlacementTest, APopoverStaysOnScreen)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    QWidget window;
    window.setGeometry(area.right() - 60, area.bottom() - 40, 60, 40);
    auto *anchor = new QWidget(&window);
    anchor->setGeometry(30, 20, 30, 20);
    window.show();
    QWidget popover(&window, Qt::Popup);
    popover.setFixedSize(300, 200);
    PopoverPlacement::showAt(&popover, anchor);
    EXPECT_TRUE(area.contains(popover.frameGeometry()))
        << "popover at " << popover.x() << "," << popover.y() << " area " << area.width() << "x"
        << area.height() << " anchor " << anchor->mapToGlobal(QPoint(0, 0)).y() << " size " << popover.width()
        << "x" << popover.height();
    popover.hide();
}
