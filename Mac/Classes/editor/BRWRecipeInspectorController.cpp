// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWRecipeInspectorController.h"

#include "calculations/BRWBeerColorValueTransformer.h"
#include "calculations/BRWGravityValueTransformer.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "editor/BRWTickMark.h"
#include "kit/WindowAdditions.h"
#include "platform/NumberText.h"
#include "platform/UserDefaults.h"
#include "store/BRWStyles.h"

#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace
{

namespace Key = BRWRecordKeys;

// Holds pointers to the keys, not copies, so the table does not depend on the key strings being
// constructed before it.
struct Statistic {
    const char *name;
    const QString *recipeKey;
    const QString *minimumKey;
    const QString *maximumKey;
};
// The index in this table is the statistic number used throughout: in kSliderScale, limitText(),
// sliderPosition() and m_rows. Keep the order the same in all of them.
const Statistic kStatistics[4] { { QT_TR_NOOP("OG"), &Key::ExpectedOriginalGravity, &Key::MinOG,
                                     &Key::MaxOG },
    { QT_TR_NOOP("FG"), &Key::ExpectedFinalGravity, &Key::MinFG, &Key::MaxFG },
    { QT_TR_NOOP("Color"), &Key::ExpectedColor, &Key::MinColor, &Key::MaxColor },
    { QT_TR_NOOP("IBU"), &Key::ExpectedIBU, &Key::MinIBU, &Key::MaxIBU } };

// The sliders work in whole steps; each statistic's values are scaled so a step is finer than
// what the labels show.
constexpr double kSliderScale[4] { 10000.0, 10000.0, 10.0, 10.0 };

const QString kFrameKey = QStringLiteral("RecipeInspectorFrame");

// Gravities and colour go through the display converters. The IBU limit is shown as stored, so an
// open limit "40+" reads "40+ IBU".
QString limitText(int statistic, const QString &limit)
{
    switch (statistic) {
    case 0:
    case 1:
        return BRWGravityValueTransformer::convertForDisplay(Value(limit));
    case 2:
        return BRWBeerColorValueTransformer::convertForDisplay(Value(limit));
    default:
        return QStringLiteral("%1 IBU").arg(limit);
    }
}

// A gravity of 1.050 becomes step 10500, and 35.5 IBU becomes 355. The clamp keeps the rounded
// number within an int; a value that is not finite gives 0.
int sliderPosition(int statistic, double value)
{
    const double scaled = value * kSliderScale[statistic];
    return std::isfinite(scaled) ? int(std::lround(std::clamp(scaled, -1.0e9, 1.0e9))) : 0;
}

} // namespace

BRWRecipeInspectorController::BRWRecipeInspectorController(QObject *parent)
    : QObject(parent)
{
}

BRWRecipeInspectorController::~BRWRecipeInspectorController()
{
    // Lets go of the recipe first; refreshUI() does nothing without a dictionary, so no label is
    // touched on the way out.
    setRecipe(Value());
    if (m_window)
        saveFrame();
    delete m_window;
}

// The same dictionary set again is ignored, even if its contents have changed; after an edit in
// place, call refreshUI().
void BRWRecipeInspectorController::setRecipe(const Value &recipe)
{
    if (recipe.isSameContainer(m_recipe) && recipe.type() == m_recipe.type())
        return;
    m_recipe = recipe;
    refreshUI();
}

// A limit of "0" means there is nothing to compare with, so neither image is named. Otherwise the
// value must lie above the minimum; one equal to it is unticked.
QString BRWRecipeInspectorController::tickImageName(
    float value, const QString &minimum, const QString &maximum)
{
    if (minimum == QLatin1String("0") || maximum == QLatin1String("0"))
        return QString();
    if (NumberText::toFloat(minimum) >= value)
        return QStringLiteral("Unticked12");
    // A limit such as "40+" is open at the top, so passing the minimum is enough.
    if (maximum.endsWith(QLatin1Char('+')))
        return QStringLiteral("Ticked12");
    // The small allowance absorbs rounding in gravities: with a maximum of 1.050, 1.0502 is still
    // ticked and 1.0505 is not.
    if (double(NumberText::toFloat(maximum)) + 0.0003 >= double(value))
        return QStringLiteral("Ticked12");
    return QStringLiteral("Unticked12");
}

// Does nothing until the window has been built, so setRecipe() may come first; window() calls this
// again once the rows exist.
void BRWRecipeInspectorController::refreshUI()
{
    if (!m_window || !m_recipe.isDictionary())
        return;
    const Value style = BRWStyles::sharedInstance().styleWithUUID(
        BRWRecipeView(m_recipe).styleUUID(), m_recipe[Key::StyleGuidelinesSource].intValue());
    // A style whose highest ABV is "0" is treated like no style at all: dashes for the limits and
    // an empty slider range.
    const bool noStyle = !style.isDictionary() || style[Key::MaxABV].toString() == QLatin1String("0");
    for (int statistic = 0; statistic < 4; ++statistic) {
        Row &row = m_rows[statistic];
        const Statistic &keys = kStatistics[statistic];
        if (noStyle) {
            row.low->setText(QStringLiteral("----"));
            row.high->setText(QStringLiteral("----"));
            row.slider->setRange(0, 0);
            row.slider->setValue(0);
            row.tick->setImageNamed(QString());
            continue;
        }
        const QString minimum = style[*keys.minimumKey].toString();
        const QString maximum = style[*keys.maximumKey].toString();
        row.low->setText(limitText(statistic, minimum));
        row.high->setText(limitText(statistic, maximum));
        // The range goes in before the value, because QSlider clamps the value to it. OG limits of
        // 1.045 and 1.060 give 10450 to 10600, so a recipe at 1.070 sits at the right end. The
        // plus sign of an open maximum is removed before the number is read.
        row.slider->setRange(sliderPosition(statistic, NumberText::toFloat(minimum)),
            sliderPosition(statistic,
                NumberText::toFloat(
                    NSStringExtensions::stringWithTrailingPlusSignRemovedIfPresent(maximum))));
        row.slider->setValue(sliderPosition(statistic, m_recipe[*keys.recipeKey].doubleValue()));
        row.tick->setImageNamed(tickImageName(m_recipe[*keys.recipeKey].floatValue(), minimum, maximum));
    }
}

// Builds the window on first use and returns the same one afterwards. The rows' pointers are
// filled here, which is why refreshUI() checks for the window before using them.
QWidget *BRWRecipeInspectorController::window()
{
    if (m_window)
        return m_window;
    // A tool window of the main window: it floats above it and goes with it, never behind it.
    m_window = new QWidget(WindowAdditions::mainWindow(), Qt::Tool);
    m_window->installEventFilter(this);
    // Showing the inspector leaves the keyboard focus where the user is typing.
    m_window->setAttribute(Qt::WA_ShowWithoutActivating);
    m_window->setWindowTitle(Localized_String(QStringLiteral("Recipe Inspector")));
    WindowAdditions::closeOnEscape(m_window);
    auto *grid = new QGridLayout(m_window);
    for (int statistic = 0; statistic < 4; ++statistic) {
        Row &row = m_rows[statistic];
        auto *name = new QLabel(Localized_String(QString::fromLatin1(kStatistics[statistic].name)), m_window);
        row.low = new QLabel(m_window);
        row.high = new QLabel(m_window);
        for (QLabel *label : { name, row.low, row.high })
            label->setTextFormat(Qt::PlainText);
        row.slider = new QSlider(Qt::Horizontal, m_window);
        // An indicator only: it shows where the recipe lies and takes no input.
        row.slider->setEnabled(false);
        row.tick = new BRWTickMark(m_window);
        const int line = statistic * 2;
        grid->addWidget(name, line, 0, 1, 3);
        grid->addWidget(row.low, line + 1, 0);
        grid->addWidget(row.slider, line + 1, 1);
        grid->addWidget(row.high, line + 1, 2);
        grid->addWidget(row.tick, line + 1, 3);
    }
    // The default size, kept when no usable frame is stored. While m_restoring is set, saveFrame()
    // returns at once, so restoring cannot overwrite the stored frame.
    m_window->resize(280, 260);
    m_restoring = true;
    restoreFrame();
    m_restoring = false;
    refreshUI();
    return m_window;
}

// Wayland does not let a client position its own top-level windows, so there only the size is
// restored.
bool BRWRecipeInspectorController::canPlaceWindows()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// The size is cut to the screen first; otherwise the upper bound of the clamps could fall below
// the lower one, which std::clamp does not allow. QRect::right() is one less than left plus width,
// hence the + 1: on a screen 1920 wide starting at 0, a window 280 wide has its left edge at 1640
// at most.
QRect BRWRecipeInspectorController::placedOnScreen(const QRect &frame, const QRect &available)
{
    QRect placed(frame.topLeft(), frame.size().boundedTo(available.size()));
    placed.moveLeft(std::clamp(placed.left(), available.left(), available.right() + 1 - placed.width()));
    placed.moveTop(std::clamp(placed.top(), available.top(), available.bottom() + 1 - placed.height()));
    return placed;
}

// Expects four whole numbers, x, y, width and height, such as "100 80 280 260". With a missing or
// malformed entry, or a side outside 100 to 4000, the window keeps its default size.
void BRWRecipeInspectorController::restoreFrame()
{
    const QStringList parts = UserDefaults::standard().string(kFrameKey).split(QLatin1Char(' '));
    if (parts.size() != 4)
        return;
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        if (!ok)
            return;
    }
    if (numbers[2] < 100 || numbers[3] < 100 || numbers[2] > 4000 || numbers[3] > 4000)
        return;
    const QRect saved(numbers[0], numbers[1], numbers[2], numbers[3]);
    if (!canPlaceWindows()) {
        m_window->resize(saved.size());
        return;
    }
    // The inner area is saved and restored as such, so the window frame never adds to it; a
    // screen that has gone or shrunk since brings the window back onto the one still there.
    QScreen *screen = QGuiApplication::screenAt(saved.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    m_window->setGeometry(screen ? placedOnScreen(saved, screen->availableGeometry()) : saved);
}

// The order of the numbers and the single spaces between them are what restoreFrame() splits on.
void BRWRecipeInspectorController::saveFrame()
{
    if (m_restoring)
        return;
    const QRect frame = m_window->geometry();
    UserDefaults::standard().set(kFrameKey,
        Value(QStringLiteral("%1 %2 %3 %4")
                  .arg(frame.x())
                  .arg(frame.y())
                  .arg(frame.width())
                  .arg(frame.height())));
}

bool BRWRecipeInspectorController::eventFilter(QObject *watched, QEvent *event)
{
    // Remembered as the brewer moves it, so that quitting with the window open keeps its place.
    if (watched == m_window && m_window->isVisible()
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        saveFrame();
    // The events are only watched: the base implementation returns false, so the window still
    // handles its own moves and resizes.
    return QObject::eventFilter(watched, event);
}

void BRWRecipeInspectorController::showWindow(QObject *)
{
    window()->show();
    // window() refreshes only when it builds, so a window shown again needs this to catch up with
    // the recipe.
    refreshUI();
}

void BRWRecipeInspectorController::close()
{
    if (!m_window)
        return;
    // Saved while the window is still open, so its last place is stored before it is hidden.
    saveFrame();
    m_window->close();
}
