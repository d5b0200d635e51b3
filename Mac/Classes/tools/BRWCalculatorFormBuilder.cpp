// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/BRWCalculatorFormBuilder.h"

#include "calculations/BRWGravityValueTransformer.h"
#include "calculations/BRWHopWeightValueTransformer.h"
#include "calculations/BRWQuantityText.h"
#include "calculations/BRWTemperatureValueTransformer.h"
#include "calculations/BRWVolumeValueTransformer.h"
#include "calculations/BRWWeightValueTransformer.h"
#include "calculations/LocalizedNumbers.h"
#include "calculations/LocalizedString.h"
#include "kit/TypedFields.h"
#include "tools/BRWCalculatorPane.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace
{
// A quantity typed as the editors take it: through the one entrance, with the quantity's range.
BRWCalculatorFormBuilder::Reader entranceReader(
    const BRWTypedQuantity::Conversion &convert, BRWTypedQuantity::Range range)
{
    return [convert, range](
               const QString &text, double) { return BRWTypedQuantity::value(text, convert, range); };
}

template <typename Transformer> BRWTypedQuantity::Conversion storage()
{
    return [](const QString &text) { return Transformer::convertForStorage(Value(text)); };
}

// The typed text with the unit word of the shown text after it when the text is a bare number
// and the shown text one number with its unit ("0.0 qts", "13 g"); otherwise the text as typed.
QString inShownUnit(const QString &typed, const QString &shown)
{
    const std::optional<BRWQuantityText::Single> bare = BRWQuantityText::single(typed, {});
    const std::optional<QList<BRWTypedNumber::Part>> parts = BRWTypedNumber::parts(shown);
    if (!bare || !bare->number.found || !parts || parts->size() != 1 || parts->first().word.isEmpty())
        return typed;
    return typed + QLatin1Char(' ') + parts->first().word;
}

// A volume or weight: sizes choose their unit, so a bare number takes the unit that is shown.
template <typename Transformer>
BRWCalculatorFormBuilder::Reader shownUnitReader(BRWTypedQuantity::Range range)
{
    return [range](const QString &text, double shown) {
        const QString inUnit = inShownUnit(text, Transformer::convertForDisplay(Value(shown)));
        return BRWTypedQuantity::value(inUnit, storage<Transformer>(), range);
    };
}

// A gravity typed where specific gravity is asked for: a bare number is specific gravity whatever
// the gravity default, and "1,050" or "1.050" reads 1.050 in every locale, as in the editors.
QString specificGravity(const QString &text)
{
    const std::optional<BRWQuantityText::Single> bare = BRWQuantityText::single(text, {});
    const bool sg = bare && bare->number.found;
    return BRWGravityValueTransformer::convertForStorage(Value(sg ? text + QStringLiteral(" sg") : text));
}
} // namespace

BRWCalculatorFormBuilder::Reader BRWCalculatorFormBuilder::gravityReader()
{
    return entranceReader(storage<BRWGravityValueTransformer>(), BRWTypedQuantity::kGravity);
}

BRWCalculatorFormBuilder::Reader BRWCalculatorFormBuilder::specificGravityReader()
{
    return entranceReader(&specificGravity, BRWTypedQuantity::kGravity);
}

BRWCalculatorFormBuilder::Reader BRWCalculatorFormBuilder::temperatureReader()
{
    return entranceReader(storage<BRWTemperatureValueTransformer>(), BRWTypedQuantity::kTemperature);
}

BRWCalculatorFormBuilder::Reader BRWCalculatorFormBuilder::volumeReader()
{
    return shownUnitReader<BRWVolumeValueTransformer>(BRWTypedQuantity::kVolume);
}

BRWCalculatorFormBuilder::Reader BRWCalculatorFormBuilder::weightReader()
{
    return shownUnitReader<BRWWeightValueTransformer>(BRWTypedQuantity::kWeight);
}

BRWCalculatorFormBuilder::Reader BRWCalculatorFormBuilder::hopWeightReader()
{
    return shownUnitReader<BRWHopWeightValueTransformer>(BRWTypedQuantity::kWeight);
}

BRWCalculatorFormBuilder::Reader BRWCalculatorFormBuilder::numberReader(
    const BRWTypedQuantity::Figure &figure)
{
    // One number in the user's locale, its sign included (a temperature may well be negative).
    return [figure](const QString &text, double) { return BRWTypedQuantity::value(text, figure); };
}

BRWCalculatorFormBuilder::Writer BRWCalculatorFormBuilder::numberWriter(int decimals)
{
    return [decimals](double value) {
        return LocalizedNumbers::localizedStringFromFloat(static_cast<float>(value), decimals);
    };
}

QWidget *BRWCalculatorFormBuilder::page(const QString &comment, QVBoxLayout **column)
{
    auto *view = new QWidget;
    // A click on the page away from a field takes the focus, which commits the field, as in the
    // editors.
    view->setFocusPolicy(Qt::ClickFocus);
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(20, 16, 20, 16);
    if (!comment.isEmpty()) {
        auto *label = new QLabel(comment);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    *column = layout;
    return view;
}

QFormLayout *BRWCalculatorFormBuilder::box(QVBoxLayout *column, const QString &title)
{
    auto *group = new QGroupBox(title);
    auto *form = new QFormLayout(group);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    column->addWidget(group);
    return form;
}

namespace
{
// Tab commits the field even where it is the page's only one, so that the focus has nowhere to
// go and the field would otherwise never be left.
class CommitOnTab : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            auto *field = qobject_cast<QLineEdit *>(watched);
            if (field && TypedFields::isTyped(field) && (key == Qt::Key_Tab || key == Qt::Key_Backtab))
                emit field->editingFinished();
        }
        return false;
    }
};

void commitOnEdit(QLineEdit *field, BRWCalculatorPane *pane, const QString &key,
    const BRWCalculatorFormBuilder::Reader &reader)
{
    field->installEventFilter(new CommitOnTab(field));
    // The typed text is read once: Tab and the focus leaving the field, or Return and a click
    // elsewhere, end the editing twice, and by the second time the field shows the pane's value
    // rounded in the unit shown ("151 ˚F" for 66 ˚C), which is never read back.
    TypedFields::onTyped(field, pane, [pane, key, reader](const QString &typed) {
        if (const std::optional<double> number = reader(typed, pane->value(key))) {
            pane->setValue(key, *number);
            return;
        }
        // Refused, as the editors refuse it: the pane keeps its value and the field shows it again
        // (setting it anew runs the pane's update, which fills its own fields).
        TypedFields::refuse();
        pane->setValue(key, pane->value(key));
    });
}
} // namespace

QLineEdit *BRWCalculatorFormBuilder::filledField(
    BRWCalculatorPane *pane, const QString &key, const Reader &reader)
{
    auto *field = new QLineEdit;
    field->setObjectName(key);
    field->setMinimumWidth(110);
    commitOnEdit(field, pane, key, reader);
    return field;
}

QLineEdit *BRWCalculatorFormBuilder::boundField(
    BRWCalculatorPane *pane, const QString &key, const Reader &reader, const Writer &writer)
{
    QLineEdit *field = filledField(pane, key, reader);
    QObject::connect(
        pane, &BRWCalculatorPane::valueChanged, field, [field, pane, key, writer](const QString &changed) {
            if (changed == key)
                field->setText(writer(pane->value(key)));
        });
    // After the pane took or refused the text, the field shows what the pane holds: a refused
    // value never stays beside the figures that contradict it.
    QObject::connect(field, &QLineEdit::editingFinished, pane,
        [field, pane, key, writer] { TypedFields::show(field, writer(pane->value(key))); });
    return field;
}

QLabel *BRWCalculatorFormBuilder::result(BRWCalculatorPane *pane, const QString &key, const Writer &writer)
{
    auto *label = new QLabel;
    label->setObjectName(key);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QObject::connect(
        pane, &BRWCalculatorPane::valueChanged, label, [label, pane, key, writer](const QString &changed) {
            if (changed == key)
                label->setText(writer(pane->value(key)));
        });
    return label;
}

QComboBox *BRWCalculatorFormBuilder::choice(
    BRWCalculatorPane *pane, const QString &key, const QStringList &entries)
{
    auto *menu = new QComboBox;
    menu->setObjectName(key);
    menu->addItems(entries);
    QObject::connect(menu, &QComboBox::currentIndexChanged, pane, [pane, key](int index) {
        if (index >= 0)
            pane->setValue(key, index);
    });
    QObject::connect(pane, &BRWCalculatorPane::valueChanged, menu, [menu, pane, key](const QString &changed) {
        if (changed != key)
            return;
        const QSignalBlocker blocker(menu);
        menu->setCurrentIndex(static_cast<int>(pane->value(key)));
    });
    return menu;
}

void BRWCalculatorFormBuilder::row(QFormLayout *form, const char *label, QWidget *field)
{
    form->addRow(Localized_String(QString::fromLatin1(label)) + QLatin1Char(':'), field);
}
