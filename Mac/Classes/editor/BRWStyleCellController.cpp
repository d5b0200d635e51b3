// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWStyleCellController.h"

#include "calculations/BRWBeerColorValueTransformer.h"
#include "calculations/BRWGravityValueTransformer.h"
#include "calculations/BRWPercentValueTransformer.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "editor/BRWStyleMenu.h"
#include "editor/BRWTickMark.h"
#include "store/BRWStyles.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace
{

namespace Key = BRWRecordKeys;

QString L(const char *text)
{
    return Localized_String(QString::fromUtf8(text));
}

} // namespace

BRWStyleCellController::BRWStyleCellController(BRWWindowController *windowController, QWidget *parent)
    : BRWItemEditorCellController(windowController, parent)
{
    m_stylePopUp = new QComboBox(this);
    m_stylePopUp->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_stylePopUp->setMinimumContentsLength(30);
    contentLayout()->addWidget(m_stylePopUp);
    auto *grid = new QGridLayout;
    contentLayout()->addLayout(grid);
    addRangeRow(grid, 0, "Original Gravity", m_ogTextField, m_ogTickbox);
    addRangeRow(grid, 1, "Final Gravity", m_fgTextField, m_fgTickbox);
    addRangeRow(grid, 2, "Color", m_colorTextField, m_colorTickbox);
    addRangeRow(grid, 3, "ABV", m_abvField, m_abvTickbox);
    addRangeRow(grid, 4, "Bitterness", m_ibuTextField, m_ibuTickbox);
    grid->setColumnStretch(1, 1);
    connect(m_stylePopUp, &QComboBox::activated, this, [this] { selectionChanged(); });
    new BRWStyleMenu(m_stylePopUp, [this](int index) {
        if (index < 0 || index >= int(m_styleLookup.size()) || !m_styleLookup[index])
            return QStringList();
        const Value &style = m_styleLookup[index]->style;
        return QStringList { style[Key::Category].toString(), style[Key::Name].toString() };
    });
}

void BRWStyleCellController::addRangeRow(
    QGridLayout *grid, int row, const char *label, QLabel *&text, BRWTickMark *&tick)
{
    grid->addWidget(new QLabel(NSStringExtensions::stringByAppendingColon(L(label)), this), row, 0);
    text = new QLabel(this);
    text->setTextFormat(Qt::PlainText);
    grid->addWidget(text, row, 1);
    tick = new BRWTickMark(this);
    grid->addWidget(tick, row, 2);
}

void BRWStyleCellController::addLookup(
    const QString &title, const std::optional<BRWStyleCellControllerLookupItem> &entry, bool heading)
{
    m_stylePopUp->addItem(title);
    m_styleLookup.push_back(entry);
    if (!heading)
        return;
    if (auto *model = qobject_cast<QStandardItemModel *>(m_stylePopUp->model())) {
        QStandardItem *item = model->item(m_stylePopUp->count() - 1);
        item->setEnabled(false);
        item->setForeground(QColor(Qt::gray));
    }
}

void BRWStyleCellController::addSeparator()
{
    m_stylePopUp->insertSeparator(m_stylePopUp->count());
    m_styleLookup.push_back(std::nullopt);
}

void BRWStyleCellController::prepareCell()
{
    BRWItemEditorCellController::prepareCell();
    if (isBatch())
        setRepresentedObject(batchRecipe());
    setTitle(L("Style"));
    const Value shown = representedObject();
    const BRWRecipeView recipe(shown);
    const QSignalBlocker blocker(m_stylePopUp);
    m_stylePopUp->clear();
    m_styleLookup.clear();

    BRWStyles &styles = BRWStyles::sharedInstance();
    const int source = int(recipe.styleGuidelinesSource());
    const int preferred = BRWStyles::userPreferredStyleGuidelines();
    const QString styleUUID = recipe.styleUUID();
    const Value placeholder = BRWStyles::noChosenStyle();
    addLookup(placeholder[Key::Name].toString(),
        BRWStyleCellControllerLookupItem::lookupItemWithStyle(placeholder, source));
    addSeparator();

    int selected = 0;
    if (styleUUID != placeholder[Key::UUID].toString()) {
        selected = -1;
        const Value own = source != preferred ? styles.styleWithUUID(styleUUID, source) : Value();
        if (own.isDictionary()) {
            addLookup(BRWStyles::titleForStyleGuidelines(source), std::nullopt, true);
            selected = m_stylePopUp->count();
            addLookup(BRWStyles::fullNameForStyle(own),
                BRWStyleCellControllerLookupItem::lookupItemWithStyle(own, source));
            BRWStyleMenu::setIndented(m_stylePopUp, selected);
            addSeparator();
        }
    }
    addLookup(BRWStyles::titleForStyleGuidelines(preferred), std::nullopt, true);
    const Value all = styles.allStylesInGuidelines(preferred);
    for (const Value &style : all.items()) {
        if (style[Key::UUID].toString() == styleUUID)
            selected = m_stylePopUp->count();
        addLookup(BRWStyles::fullNameForStyle(style),
            BRWStyleCellControllerLookupItem::lookupItemWithStyle(style, preferred));
        BRWStyleMenu::setIndented(m_stylePopUp, m_stylePopUp->count() - 1);
    }
    m_stylePopUp->setCurrentIndex(selected < 0 ? 0 : selected);
}

QString BRWStyleCellController::styleGuidelineString(
    const QString &format, const QString &minimum, const QString &maximum, Display transformer)
{
    return NSStringExtensions::stringWithFormat(
        format, { transformer(Value(minimum)), transformer(Value(maximum)) });
}

QString BRWStyleCellController::tickImageName(
    float value, const QString &minimum, const QString &maximum, float tolerance)
{
    if (minimum == QLatin1String("0") || maximum == QLatin1String("0"))
        return QString();
    if (Value(minimum).floatValue() - tolerance >= value)
        return QStringLiteral("Unticked12");
    if (NSStringExtensions::isLastCharacterPlusSign(maximum))
        return QStringLiteral("Ticked12");
    return Value(maximum).floatValue() + tolerance >= value ? QStringLiteral("Ticked12")
                                                            : QStringLiteral("Unticked12");
}

void BRWStyleCellController::setStyleTickbox(BRWTickMark *tick, const QString &key, const QString &minimum,
    const QString &maximum, float roundingTolerance)
{
    if (!tick || key.isEmpty())
        return;
    tick->setImageNamed(
        tickImageName(representedObject()[key].floatValue(), minimum, maximum, roundingTolerance));
}

void BRWStyleCellController::updateCell()
{
    BRWItemEditorCellController::updateCell();
    const int index = m_stylePopUp->currentIndex();
    if (index < 0 || index >= int(m_styleLookup.size()) || !m_styleLookup[index])
        return;
    const Value style = m_styleLookup[index]->style;
    const auto range = [&style](const QString &min, const QString &max) {
        return std::make_pair(style[min].toString(), style[max].toString());
    };
    const auto [minOG, maxOG] = range(Key::MinOG, Key::MaxOG);
    const auto [minFG, maxFG] = range(Key::MinFG, Key::MaxFG);
    const auto [minColor, maxColor] = range(Key::MinColor, Key::MaxColor);
    const auto [minABV, maxABV] = range(Key::MinABV, Key::MaxABV);
    const auto [minIBU, maxIBU] = range(Key::MinIBU, Key::MaxIBU);
    if (!style[Key::UUID].toString().isEmpty()) {
        const QString to = L("%@ to %@");
        m_ogTextField->setText(
            styleGuidelineString(to, minOG, maxOG, &BRWGravityValueTransformer::convertForDisplay));
        m_fgTextField->setText(
            styleGuidelineString(to, minFG, maxFG, &BRWGravityValueTransformer::convertForDisplay));
        m_colorTextField->setText(
            styleGuidelineString(to, minColor, maxColor, &BRWBeerColorValueTransformer::convertForDisplay));
        m_abvField->setText(
            styleGuidelineString(to, minABV, maxABV, &BRWPercentValueTransformer::convertForDisplay));
        m_ibuTextField->setText(
            NSStringExtensions::stringWithFormat(L("%@ IBU to %@ IBU"), { minIBU, maxIBU }));
    } else {
        for (QLabel *field : { m_ogTextField, m_fgTextField, m_colorTextField, m_abvField, m_ibuTextField })
            field->setText(L("Undefined for Style"));
    }
    setStyleTickbox(m_ogTickbox, Key::ExpectedOriginalGravity, minOG, maxOG, 0.0005f);
    setStyleTickbox(m_fgTickbox, Key::ExpectedFinalGravity, minFG, maxFG, 0.0005f);
    setStyleTickbox(m_colorTickbox, Key::ExpectedColor, minColor, maxColor, 0.05f);
    setStyleTickbox(m_ibuTickbox, Key::ExpectedIBU, minIBU, maxIBU, 0.05f);
    setStyleTickbox(m_abvTickbox, Key::ExpectedABV, minABV, maxABV, 0.05f);
}

void BRWStyleCellController::selectionChanged()
{
    const int index = m_stylePopUp->currentIndex();
    if (!delegate() || index < 0 || index >= int(m_styleLookup.size()) || !m_styleLookup[index])
        return;
    Value recipe = representedObject();
    if (!recipe.isDictionary())
        return;
    const BRWStyleCellControllerLookupItem &entry = *m_styleLookup[index];
    // The style the recipe has already, chosen again, changes nothing.
    if (entry.style[Key::UUID].toString() == BRWRecipeView(recipe).styleUUID())
        return;
    BRWRecipeView(recipe).setStyle(
        entry.style[Key::Name], entry.style[Key::UUID], Value(entry.guidelineSource));
    reportChange(Key::StyleUUID);
}
