// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/BRWPrefController.h"

#include "calculations/BRWBeerCalculations.h"
#include "calculations/BRWDistanceValueTransformer.h"
#include "calculations/BRWLocation.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/BRWTemperatureValueTransformer.h"
#include "calculations/BRWTypedQuantity.h"
#include "calculations/LocalizedString.h"
#include "kit/BRWDefaultsCatalogue.h"
#include "kit/TypedFields.h"
#include "kit/WindowAdditions.h"
#include "kit/WindowFrames.h"
#include "platform/NotificationCenter.h"
#include "platform/NumberText.h"
#include "platform/UserDefaults.h"
#include "shell/BRWPrefPanes.h"
#include "shell/BRWSoftwareUpdater.h"
#include "shell/ShellIcons.h"
#include "store/BRWStyles.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>

namespace
{

const QStringList PaneIdentifiers { QStringLiteral("General"), QStringLiteral("Units"),
    QStringLiteral("Hops") };

QStringList localized(std::initializer_list<const char *> entries)
{
    QStringList list;
    for (const char *entry : entries)
        list.append(Localized_String(QString::fromUtf8(entry)));
    return list;
}

} // namespace

BRWPrefController::BRWPrefController(QWidget *parent)
    : BRWPrefController(new BRWLocation, parent)
{
}

BRWPrefController::BRWPrefController(BRWLocation *locationFetcher, QWidget *parent)
    : QMainWindow(parent)
    , m_locationFetcher(locationFetcher)
{
    m_locationFetcher->setParent(this);
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(
        this, BRWLocationDidSucceed, nullptr, [this](const Notification &n) { locationChanged(n); });
    center.addObserver(
        this, BRWLocationDidFail, nullptr, [this](const Notification &) { locationChangeFailed(); });
    build();
}

BRWPrefController::~BRWPrefController()
{
    NotificationCenter::defaultCenter().removeObserver(static_cast<const void *>(this));
}

QStringList BRWPrefController::unitSystem()
{
    return localized({ "US Imperial", "UK Imperial", "Metric" });
}

QStringList BRWPrefController::temperatures()
{
    return localized({ "˚C", "˚F" });
}

QStringList BRWPrefController::gravitys()
{
    return localized({ "SG", "Plato" });
}

QStringList BRWPrefController::colors()
{
    return localized({ "SRM", "EBC" });
}

QStringList BRWPrefController::hopForms()
{
    return localized({ "Loose Whole Hops", "Bagged Whole Hops", "Loose Pellet Hops", "Bagged Pellet Hops" });
}

QStringList BRWPrefController::hopFormulas()
{
    return { QStringLiteral("Tinseth"), QStringLiteral("Daniels"), QStringLiteral("Rager"),
        QStringLiteral("Garetz") };
}

QStringList BRWPrefController::colorFormulas()
{
    return { QStringLiteral("Morey"), QStringLiteral("Daniels"), QStringLiteral("Mosher"),
        QStringLiteral("Viggiano") };
}

QStringList BRWPrefController::styleGuidelines()
{
    QStringList titles;
    const Value all = BRWStyles::allTitlesForStyleGuidelines();
    for (const Value &title : all.items())
        titles.append(title.toString());
    return titles;
}

void BRWPrefController::build()
{
    m_tabView = new QStackedWidget(this);
    m_tabView->addWidget(makeGeneralPane());
    m_tabView->addWidget(BRWPrefPanes::makeUnitsPane());
    m_tabView->addWidget(BRWPrefPanes::makeHopsPane());
    setCentralWidget(m_tabView);

    QToolBar *toolbar = addToolBar(QStringLiteral("prefsToolbar"));
    toolbar->setObjectName(QStringLiteral("prefsToolbar"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    const QStringList tips { Localized_String(QStringLiteral("General application settings")),
        Localized_String(QStringLiteral("Set your preferred units")),
        Localized_String(QStringLiteral("Configure the Way Zymora handles hops.")) };
    auto *group = new QActionGroup(this);
    for (int i = 0; i < PaneIdentifiers.size(); ++i) {
        const QString identifier = PaneIdentifiers[i];
        QAction *action = toolbar->addAction(ShellIcons::icon(identifier), Localized_String(identifier));
        action->setToolTip(tips[i]);
        action->setCheckable(true);
        action->setData(identifier);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, identifier] { changePane(identifier); });
        m_paneActions.append(action);
    }
    changePane(QStringLiteral("General"));
    updateBoilingPointDisplay();
    resize(460, 360);
    WindowFrames::remember(this, QStringLiteral("Preferences"));
    WindowAdditions::closeOnEscape(this);
}

QWidget *BRWPrefController::makeGeneralPane()
{
    auto *pane = new QWidget;
    auto *form = new QFormLayout(pane);
    BRWPrefPanes::choice(form, QStringLiteral("Style guidelines:"),
        BRWDefaultsCatalogue::PreferredStyleGuidelines, styleGuidelines());

    auto *altitudeRow = new QHBoxLayout;
    m_altitudeTextField = new QLineEdit;
    m_altitudeTextField->setText(BRWDistanceValueTransformer::convertForDisplay(
        UserDefaults::standard().object(QStringLiteral("Altitude"))));
    m_altitudeTextField->setPlaceholderText(Localized_String(QStringLiteral("Type your altitude")));
    // Only a typed altitude is stored: the shown one is rounded to whole feet.
    TypedFields::onTyped(m_altitudeTextField, this, [this](const QString &) { altitudeChanged(); });
    m_altitudeButton = new QPushButton(Localized_String(QStringLiteral("Find My Altitude")));
    m_altitudeButton->setEnabled(m_locationFetcher->locationServicesEnabled());
    connect(m_altitudeButton, &QPushButton::clicked, this, &BRWPrefController::findLocation);
    altitudeRow->addWidget(m_altitudeTextField, 1);
    altitudeRow->addWidget(m_altitudeButton);
    form->addRow(Localized_String(QStringLiteral("Altitude:")), altitudeRow);
    m_boilingPointTextField = new QLabel;
    m_boilingPointTextField->setTextFormat(Qt::PlainText);
    form->addRow(QString(), m_boilingPointTextField);

    // On Linux new versions come from the package manager and nothing checks automatically, so
    // the setting is not offered there.
#ifndef Q_OS_LINUX
    m_updateCheckbox = new QCheckBox(Localized_String(QStringLiteral("Check for updates automatically")));
    m_updateCheckbox->setChecked(BRWSoftwareUpdater::sharedUpdater().automaticallyChecksForUpdates());
    connect(m_updateCheckbox, &QCheckBox::clicked, this, &BRWPrefController::changeUpdateState);
    form->addRow(QString(), m_updateCheckbox);
#endif
    return pane;
}

QWidget *BRWPrefController::pane(const QString &identifier) const
{
    const int index = int(PaneIdentifiers.indexOf(identifier));
    return index < 0 ? nullptr : m_tabView->widget(index);
}

void BRWPrefController::changePane(const QString &identifier)
{
    const int index = int(PaneIdentifiers.indexOf(identifier));
    if (index < 0)
        return;
    m_tabView->setCurrentIndex(index);
    m_paneActions[index]->setChecked(true);
    setWindowTitle(QStringLiteral("%1 - %2").arg(
        Localized_String(QStringLiteral("Preferences")), Localized_String(identifier)));
}

QString BRWPrefController::currentPane() const
{
    return PaneIdentifiers.value(m_tabView->currentIndex());
}

void BRWPrefController::updateBoilingPointDisplay()
{
    m_boilingPointTextField->setText(
        Localized_String(QStringLiteral("Calculated Boiling Point: %1"))
            .arg(BRWTemperatureValueTransformer::convertForDisplay(
                UserDefaults::standard().object(BRWRecordKeys::BoilingPointDefault))));
}

void BRWPrefController::findLocation()
{
    m_altitudeButton->setEnabled(false);
    m_altitudeTextField->setEnabled(false);
    m_locationFetcher->startSearch();
}

void BRWPrefController::storeAltitude(const QString &metres)
{
    const double boilingPoint = BRWBeerCalculations::boilingPointAtAltitude(NumberText::toDouble(metres));
    UserDefaults &defaults = UserDefaults::standard();
    defaults.set(QStringLiteral("Altitude"), Value(metres));
    defaults.set(BRWRecordKeys::BoilingPointDefault, Value(NumberText::fromDouble(boilingPoint)));
    defaults.synchronize();
    m_altitudeTextField->setText(BRWDistanceValueTransformer::convertForDisplay(Value(metres)));
    updateBoilingPointDisplay();
}

void BRWPrefController::locationChanged(const Notification &notification)
{
    const Value location = notification.userInfo[BRWFoundLocationKey];
    storeAltitude(NumberText::fromDouble(location["altitude"].doubleValue()));
    m_altitudeButton->setEnabled(true);
    m_altitudeTextField->setEnabled(true);
}

void BRWPrefController::locationChangeFailed()
{
    // Without a position (or one without altitude) the brewer types it.
    m_altitudeButton->setEnabled(true);
    m_altitudeTextField->setEnabled(true);
    m_altitudeTextField->setPlaceholderText(Localized_String(QStringLiteral("Type your altitude")));
    m_altitudeTextField->setFocus();
}

void BRWPrefController::altitudeChanged()
{
    const std::optional<QString> metres = BRWTypedQuantity::stored(
        m_altitudeTextField->text(),
        [](const QString &typed) { return BRWDistanceValueTransformer::convertForStorage(Value(typed)); },
        BRWTypedQuantity::kAltitude);
    if (!metres) {
        // Refused: the stored altitude stays, the field shows it again.
        TypedFields::refuse();
        TypedFields::show(m_altitudeTextField,
            BRWDistanceValueTransformer::convertForDisplay(
                UserDefaults::standard().object(QStringLiteral("Altitude"))));
        return;
    }
    storeAltitude(*metres);
}

void BRWPrefController::changeUpdateState(bool on)
{
    BRWSoftwareUpdater::sharedUpdater().setAutomaticallyChecksForUpdates(on);
}
