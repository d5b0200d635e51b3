// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/BRWRecipeBatchViewController.h"

#include "calculations/BRWRecordKeys.h"
#include "editor/BRWItemEditorDetailViewController.h"
#include "kit/BRWDefaultsCatalogue.h"
#include "kit/BRWNotificationNames.h"
#include "kit/BRWPageRoles.h"
#include "kit/ProgramStrings.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "recipes/BRWRecipes.h"
#include "shell/BRWInstructionsDetailViewController.h"
#include "shell/BRWItemViewerDetailViewController.h"
#include "shell/BRWNoRecipeViewController.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

using namespace BRWNotificationNames;

namespace
{

QString itemUUIDOf(BRWViewController *page)
{
    if (auto *item = dynamic_cast<BRWItemPage *>(page))
        return item->uuid();
    return QString();
}

} // namespace

BRWRecipeBatchViewController::BRWRecipeBatchViewController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWDetailContainerViewController(windowController, parent)
{
    // The bar above the page: the three mode segments and, at the right, the inspector toggle.
    auto *bar = new QWidget(this);
    // One row high: every spare pixel of height goes to the page below.
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(6, 4, 6, 4);
    m_modeControl = new QWidget(bar);
    auto *modeLayout = new QHBoxLayout(m_modeControl);
    modeLayout->setContentsMargins(0, 0, 0, 0);
    modeLayout->setSpacing(0);
    m_modeGroup = new QButtonGroup(this);
    m_modeGroup->setExclusive(true);
    const QStringList titles { ProgramStrings::text(QStringLiteral("Viewer")),
        ProgramStrings::text(QStringLiteral("Editor")),
        ProgramStrings::text(QStringLiteral("Instructions")) };
    for (int i = 0; i < titles.size(); ++i) {
        auto *segment = new QToolButton(m_modeControl);
        segment->setText(titles[i]);
        segment->setCheckable(true);
        m_modeGroup->addButton(segment, i);
        modeLayout->addWidget(segment);
    }
    connect(m_modeGroup, &QButtonGroup::idClicked, this, [this](int) { modeChanged(); });
    barLayout->addStretch(1);
    barLayout->addWidget(m_modeControl);
    barLayout->addStretch(1);
    m_inspectorButton = new QToolButton(bar);
    m_inspectorButton->setText(ProgramStrings::text(QStringLiteral("Inspector")));
    m_inspectorButton->setCheckable(true);
    connect(m_inspectorButton, &QToolButton::clicked, this, [this] { toggleInspector(); });
    barLayout->addWidget(m_inspectorButton);
    // Under the bar, while the search of the list beside hides the item on view.
    m_filteredOutLine
        = new QLabel(ProgramStrings::text(QStringLiteral("The search hides this item from the list.")), this);
    m_filteredOutLine->setTextFormat(Qt::PlainText);
    m_filteredOutLine->setAlignment(Qt::AlignCenter);
    m_filteredOutLine->setContentsMargins(6, 2, 6, 2);
    m_filteredOutLine->setBackgroundRole(QPalette::ToolTipBase);
    m_filteredOutLine->setForegroundRole(QPalette::ToolTipText);
    m_filteredOutLine->setAutoFillBackground(true);
    m_filteredOutLine->setVisible(false);
    if (auto *box = qobject_cast<QBoxLayout *>(layout())) {
        box->insertWidget(0, bar);
        box->insertWidget(1, m_filteredOutLine);
    }

    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, BRWRecipeOrBatchSelectedNotification, nullptr,
        [this](const Notification &note) { viewItem(note.userInfo); });
    center.addObserver(this, BRWRecipeListShowsNotification, nullptr,
        [this](const Notification &note) { listShows(note.userInfo["UUIDs"]); });

    // What waking from the layout does: the stored mode's segment and page, the inspector state.
    UserDefaults &defaults = UserDefaults::standard();
    selectSegment(int(defaults.integer(BRWDefaultsCatalogue::RecipeViewerMode)));
    if (defaults.object(BRWDefaultsCatalogue::ShowRecipeInspector).isNull())
        defaults.set(BRWDefaultsCatalogue::ShowRecipeInspector, Value(false));
    m_inspectorButton->setChecked(defaults.boolValue(BRWDefaultsCatalogue::ShowRecipeInspector));
    loadContentViewForMode();
}

BRWRecipeBatchViewController::~BRWRecipeBatchViewController()
{
    NotificationCenter::defaultCenter().removeObserver(static_cast<const void *>(this));
}

QToolButton *BRWRecipeBatchViewController::modeSegment(int index) const
{
    return qobject_cast<QToolButton *>(m_modeGroup->button(index));
}

int BRWRecipeBatchViewController::selectedMode() const
{
    return m_modeGroup->checkedId();
}

void BRWRecipeBatchViewController::selectSegment(int mode)
{
    if (QAbstractButton *segment = m_modeGroup->button(mode)) {
        segment->setChecked(true);
        return;
    }
    // A mode outside the three selects no segment.
    m_modeGroup->setExclusive(false);
    for (QAbstractButton *segment : m_modeGroup->buttons())
        segment->setChecked(false);
    m_modeGroup->setExclusive(true);
}

void BRWRecipeBatchViewController::loadContentViewForMode()
{
    const long long mode = UserDefaults::standard().integer(BRWDefaultsCatalogue::RecipeViewerMode);
    BRWViewController *page = nullptr;
    switch (mode) {
    case ViewerMode:
        page = new BRWItemViewerDetailViewController(windowController());
        break;
    case EditorMode: {
        auto *editor = new BRWItemEditorDetailViewController(windowController());
        // A recipe or batch that leaves the store under the editor leaves the no-recipe page.
        connect(editor, &BRWItemEditorDetailViewController::itemVanished, this,
            [this] { showNoRecipesScreen(); });
        page = editor;
        break;
    }
    case InstructionsMode:
        page = new BRWInstructionsDetailViewController(windowController());
        break;
    default:
        break;
    }
    setContentViewController(page);
    m_inspectorButton->setVisible(mode == EditorMode);
}

void BRWRecipeBatchViewController::modeChanged()
{
    stopAllEdits();
    UserDefaults &defaults = UserDefaults::standard();
    defaults.set(BRWDefaultsCatalogue::RecipeViewerMode, Value(qint64(selectedMode())));
    defaults.synchronize();
    const QString uuid = itemUUIDOf(contentViewController());
    loadContentViewForMode();
    if (auto *item = dynamic_cast<BRWItemPage *>(contentViewController()))
        item->setUuid(uuid);
}

void BRWRecipeBatchViewController::chooseMode(int mode)
{
    QAbstractButton *segment = m_modeGroup->button(mode);
    if (!segment || !segment->isEnabled())
        return;
    segment->setChecked(true);
    modeChanged();
}

void BRWRecipeBatchViewController::toggleInspector()
{
    UserDefaults::standard().set(
        BRWDefaultsCatalogue::ShowRecipeInspector, Value(m_inspectorButton->isChecked()));
    NotificationCenter::defaultCenter().post(BRWRecipeInspectorStateChangedNotification, this);
}

void BRWRecipeBatchViewController::listShows(const Value &uuids)
{
    const QString shown = m_showingNoRecipesScreen ? QString() : itemUUIDOf(contentViewController());
    // A batch is listed with its recipe, or as a row of its own in the all-batches set.
    const QString parent
        = shown.isEmpty() ? QString() : BRWRecipes::sharedInstance().parentRecipeUUIDForBatchWithUUID(shown);
    bool listed = shown.isEmpty();
    for (const Value &uuid : uuids.items())
        listed = listed || uuid.toString() == shown || (!parent.isEmpty() && uuid.toString() == parent);
    m_filteredOutLine->setVisible(!listed);
}

void BRWRecipeBatchViewController::viewItem(const Value &userInfo)
{
    // Chosen in the list, so listed.
    m_filteredOutLine->setVisible(false);
    const Value uuidValue = userInfo[BRWRecordKeys::UUID];
    if (uuidValue.isNull() || uuidValue.toString().isEmpty()) {
        showNoRecipesScreen();
        return;
    }
    m_modeControl->setVisible(true);
    const bool isBatch = userInfo["isBatch"].boolValue();
    if (!isBatch) {
        if (selectedMode() == InstructionsMode) {
            selectSegment(ViewerMode);
            UserDefaults &defaults = UserDefaults::standard();
            defaults.set(BRWDefaultsCatalogue::RecipeViewerMode, Value(qint64(ViewerMode)));
            defaults.synchronize();
            loadContentViewForMode();
            m_showingNoRecipesScreen = false;
        }
        modeSegment(InstructionsMode)->setEnabled(false);
    } else {
        modeSegment(InstructionsMode)->setEnabled(true);
    }
    if (m_showingNoRecipesScreen) {
        loadContentViewForMode();
        m_showingNoRecipesScreen = false;
    }
    const QString uuid = uuidValue.toString();
    auto *item = dynamic_cast<BRWItemPage *>(contentViewController());
    if (item && item->uuid() != uuid)
        item->setUuid(uuid);
}

void BRWRecipeBatchViewController::showNoRecipesScreen()
{
    if (m_showingNoRecipesScreen)
        return;
    m_filteredOutLine->setVisible(false);
    setContentViewController(new BRWNoRecipeViewController(windowController()));
    m_inspectorButton->setVisible(false);
    m_modeControl->setVisible(false);
    m_showingNoRecipesScreen = true;
}

void BRWRecipeBatchViewController::removeObservations()
{
    NotificationCenter::defaultCenter().removeObserver(static_cast<const void *>(this));
    BRWDetailContainerViewController::removeObservations();
}
