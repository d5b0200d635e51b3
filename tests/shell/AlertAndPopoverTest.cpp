// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/DeleteConfirmation.h"
#include "kit/PopoverPlacement.h"
#include "platform/AlertService.h"
#include "shell/AlertText.h"
#include "shell/ZymoraApplication.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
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

// What an alert shows: a message of 20 lines of 60 characters at most is shown whole; a longer one
// shows its first 19 lines and how many more there are, with the whole under Show Details; a
// word longer than 60 characters gets a zero-width space after each 60 (never inside a pair).
TEST(AlertText, ALongMessageShowsItsFirstLinesAndLongWordsMayBreak)
{
    const QString zw(QChar(0x200B));
    const QString beer = QStringLiteral("\U0001F37A");
    const auto lines = [](int count) {
        QStringList all;
        for (int i = 1; i <= count; ++i)
            all << QStringLiteral("line %1").arg(i);
        return all.join(QLatin1Char('\n'));
    };
    const struct {
        const char *what;
        QString message;
        QString informative;
        bool details;
    } cases[] = {
        { "short", QStringLiteral("Broken.xml: it is not an XML document"),
            QStringLiteral("Broken.xml: it is not an XML document"), false },
        { "20 lines fit", lines(20), lines(20), false },
        { "21 lines", lines(21),
            lines(19) + QStringLiteral("\n\u2026 and 2 more lines (Show Details shows them all)"), true },
        // 200 letters take 4 lines of the alert: with 15 more lines they fill 19, and the last says
        // how many are left out.
        { "a long word takes lines", QString(200, u'N') + QLatin1Char('\n') + lines(18),
            QString(60, u'N') + zw + QString(60, u'N') + zw + QString(60, u'N') + zw + QString(20, u'N')
                + QLatin1Char('\n') + lines(15)
                + QStringLiteral("\n\u2026 and 3 more lines (Show Details shows them all)"),
            true },
        { "a pair is not split", QString(59, u'a') + beer + QStringLiteral(" b"),
            QString(59, u'a') + beer + zw + QStringLiteral(" b"), false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const AlertText::Shown shown = AlertText::forMessage(c.message);
        EXPECT_EQ(shown.informative, c.informative);
        EXPECT_EQ(shown.details, c.details ? c.message : QString());
    }
}

// An import report of a thousand notes, each naming a recipe of 300 letters, stays on the screen;
// its whole text is laid out under Show Details only once the brewer asks for it.
TEST(AlertPresenter, ALongReportStaysOnScreenAndShowsItsWholeWhenAsked)
{
    QStringList report { QStringLiteral("The import completed with some notes:\n") };
    for (int i = 0; i < 1000; ++i)
        report << QStringLiteral("    Recipe \"%1\": texts too long were cut").arg(QString(300, u'N'));
    AlertService::Alert alert;
    alert.title = QStringLiteral("Import Completed");
    alert.message = report.join(QLatin1Char('\n'));
    bool checked = false;
    whenShown([&](QMessageBox *box) {
        const QRect area = box->screen()->availableGeometry();
        EXPECT_LE(box->frameGeometry().height(), area.height());
        EXPECT_LE(box->frameGeometry().width(), area.width());
        EXPECT_EQ(box->detailedText(), QStringLiteral("The import completed with some notes:"));
        for (QAbstractButton *button : box->buttons())
            if (box->buttonRole(button) == QMessageBox::ActionRole)
                button->click();
        EXPECT_EQ(box->detailedText(), alert.message);
        checked = true;
        box->accept();
    });
    ZymoraApplication::presentAlert(alert);
    EXPECT_TRUE(checked);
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
