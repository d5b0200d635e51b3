// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWBeerCalculations.h"
#include "kit/BRWBeerColorView.h"
#include "kit/BRWIngredientTVRowView.h"
#include "kit/SearchField.h"
#include "shell/BRWBar.h"
#include "shell/BRWSegmentedCell.h"
#include "shell/TableScrolling.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

namespace
{

QColor pixel(QWidget &widget, int x, int y)
{
    return widget.grab().toImage().pixelColor(x, y);
}

bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(SmallViews, ASearchFieldShowsItsClearButtonWhileItHoldsTextAndTheButtonEmptiesIt)
{
    SearchField field;
    QAction *clear = field.clearAction();
    ASSERT_NE(clear, nullptr);
    EXPECT_FALSE(clear->icon().isNull());
    const struct {
        const char *text;
        bool shown;
    } cases[] = { { "", false }, { "cascade", true }, { " ", true }, { "", false } };
    for (const auto &c : cases) {
        field.setText(QString::fromLatin1(c.text));
        EXPECT_EQ(clear->isVisible(), c.shown) << '"' << c.text << '"';
    }
    field.setText(QStringLiteral("pale ale"));
    QSignalSpy edited(&field, &QLineEdit::textEdited);
    clear->trigger();
    EXPECT_EQ(field.text(), QString());
    EXPECT_FALSE(clear->isVisible());
    ASSERT_EQ(edited.count(), 1) << "an emptying by the brewer is an edit";
    EXPECT_EQ(edited.at(0).at(0).toString(), QString());
}

TEST(SmallViews, GradientsRunFromTheStartColourAtTheTopAndEqualColoursFillFlat)
{
    BRWGradientView view;
    view.resize(40, 100);
    view.setStartColor(Qt::white);
    view.setEndColor(Qt::black);
    EXPECT_GT(pixel(view, 20, 1).lightness(), 240);
    EXPECT_LT(pixel(view, 20, 98).lightness(), 15);

    view.setEndColor(Qt::white);
    EXPECT_EQ(pixel(view, 20, 50), QColor(Qt::white));
}

TEST(SmallViews, BarStylesSetTheirColoursAndUnknownStylesAreOnlyKept)
{
    BRWBar bar;
    EXPECT_EQ(bar.barStyle(), 3);
    bar.setBarStyle(1);
    EXPECT_TRUE(near(bar.startColor(), QColor::fromRgbF(0.33f, 0.33f, 0.33f), 1));
    EXPECT_EQ(bar.endColor(), QColor(Qt::black));
    bar.setBarStyle(7);
    EXPECT_EQ(bar.barStyle(), 7);
    EXPECT_EQ(bar.endColor(), QColor(Qt::black)) << "colours unchanged";
}

TEST(SmallViews, ATabBarAtTheBottomOfItsParentDrawsItsLineAlongItsTop)
{
    QWidget parent;
    parent.resize(200, 100);
    BRWTabBar bar(&parent);
    bar.setGeometry(0, 76, 200, 24);
    EXPECT_TRUE(bar.drawsLineAtTop());
    bar.setGeometry(0, 0, 200, 24);
    EXPECT_FALSE(bar.drawsLineAtTop());
}

TEST(SmallViews, TheFirstSegmentWithAMenuSendsNoAction)
{
    BRWSegmentedCell cell;
    cell.addSegment(QStringLiteral("+"), 0);
    cell.addSegment(QStringLiteral("-"), 1);
    QList<int> sent;
    QObject::connect(&cell, &BRWSegmentedCell::activated, [&](int tag) { sent.append(tag); });
    cell.choose(0);
    EXPECT_EQ(sent, QList<int> { 0 }) << "without a menu segment 0 acts";
    QMenu menu;
    cell.setMenu(0, &menu);
    EXPECT_FALSE(cell.sendsAction(0));
    EXPECT_TRUE(cell.sendsAction(1));
    cell.choose(1);
    EXPECT_EQ(sent, (QList<int> { 0, 1 }));
}

TEST(SmallViews, SubtitlesAreLightOnSelectedRowsAndGreyOtherwise)
{
    BRWIngredientTVRowView row;
    const std::pair<BRWIngredientTVRowView::BackgroundStyle, float> cases[]
        = { { BRWIngredientTVRowView::BackgroundStyle::Dark, 0.9f },
              { BRWIngredientTVRowView::BackgroundStyle::Light, 0.55f } };
    for (const auto &[style, level] : cases) {
        row.setBackgroundStyle(style);
        EXPECT_TRUE(near(
            row.subtitle()->palette().color(QPalette::WindowText), QColor::fromRgbF(level, level, level), 1));
    }
}

TEST(SmallViews, TheBeerColourSwatchIsFilledInsideAGreyFrame)
{
    BRWBeerColorView view;
    view.resize(40, 40);
    const QImage image = view.grab().toImage();
    EXPECT_EQ(view.determinedColor(), BRWBeerCalculations::colourForBeerWithSRM(0));
    EXPECT_TRUE(near(image.pixelColor(20, 20), BRWBeerCalculations::colourForBeerWithSRM(0)));
    EXPECT_TRUE(near(image.pixelColor(1, 20), QColor(Qt::gray), 40));

    view.setBeerColor(30);
    view.grab();
    EXPECT_EQ(view.determinedColor(), BRWBeerCalculations::colourForBeerWithSRM(30));
}

TEST(SmallViews, ScrollingToAVisibleRowKeepsTheListAndAnimationBringsTheRowToTheTop)
{
    QStandardItemModel model(100, 1);
    for (int i = 0; i < 100; ++i)
        model.setItem(i, 0, new QStandardItem(QString::number(i)));
    QTableView table;
    table.setModel(&model);
    table.verticalHeader()->setDefaultSectionSize(20);
    table.resize(200, 200);
    table.show();
    ASSERT_TRUE(TableScrolling::isRowVisible(&table, 2));
    EXPECT_FALSE(TableScrolling::isRowVisible(&table, 50));
    EXPECT_FALSE(TableScrolling::isRowVisible(&table, 100));

    TableScrolling::scrollRowToVisible(&table, 2, true);
    EXPECT_EQ(table.verticalScrollBar()->value(), 0);

    TableScrolling::scrollRowToVisible(&table, 50, true);
    ASSERT_TRUE(TestSupport::waitFor([&] { return table.rowViewportPosition(50) == 0; }, 3000));
    EXPECT_TRUE(TableScrolling::isRowVisible(&table, 50));

    TableScrolling::scrollToTop(&table);
    EXPECT_EQ(table.verticalScrollBar()->value(), 0);
}

} // namespace

// A list row is as tall as its font needs: the design's 22 points with a small font, taller with
// a larger one, so "Trent, decarbonated" keeps its comma and its descenders.
TEST(SmallViews, ListRowsFollowTheFontsMetrics)
{
    for (const int pixels : { 11, 16, 24, 36 }) {
        BRWIngredientTVRowView row;
        QFont font = row.font();
        font.setPixelSize(pixels);
        row.setFont(font);
        row.textField()->setText(QStringLiteral("Trent, decarbonated"));
        row.subtitle()->setVisible(false);
        const int height = BRWIngredientTVRowView::rowHeight(22, &row);
        const QFontMetrics metrics(row.textField()->font());
        EXPECT_GE(height, 22) << pixels;
        EXPECT_GE(height, row.sizeHint().height()) << pixels;
        // The whole line (ascent and descent) and the row's 2-pixel margins above and below.
        EXPECT_GE(height, metrics.height() + 4) << pixels;
        if (pixels == 11) {
            EXPECT_EQ(height, 22) << "a font no taller than the design's keeps the design's row";
        }
    }
}
