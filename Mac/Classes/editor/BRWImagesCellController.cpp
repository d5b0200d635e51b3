// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWImagesCellController.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/ImageResizing.h"
#include "calculations/LocalizedString.h"
#include "editor/BRWImagePopoverViewController.h"
#include "kit/FilePanel.h"
#include "kit/WindowAdditions.h"
#include "platform/AlertService.h"
#include "platform/BoundedFileRead.h"
#include "platform/ReadablePaths.h"
#include "recipes/BRWRecipeImages.h"
#include "recipes/BRWRecipes.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

constexpr int kTileSize = 128;

} // namespace

BRWImagesCellController::BRWImagesCellController(BRWWindowController *windowController, QWidget *parent)
    : BRWItemEditorCellController(windowController, parent)
{
    m_collectionView = new QListWidget(this);
    m_collectionView->setAccessibleName(Localized_String(QStringLiteral("Images")));
    m_collectionView->setViewMode(QListView::IconMode);
    m_collectionView->setFlow(QListView::LeftToRight);
    m_collectionView->setWrapping(false);
    m_collectionView->setMovement(QListView::Static);
    m_collectionView->setIconSize(QSize(kTileSize, kTileSize));
    m_collectionView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_collectionView->setFixedHeight(kTileSize + 30);
    contentLayout()->addWidget(m_collectionView);
    auto *buttons = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("+"), this);
    auto *remove = new QPushButton(QStringLiteral("\u2212"), this);
    WindowAdditions::describe(add, Localized_String(QStringLiteral("Add Image")));
    WindowAdditions::describe(remove, Localized_String(QStringLiteral("Remove Image")));
    for (QPushButton *button : { add, remove }) {
        button->setFixedWidth(32);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    contentLayout()->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, [this] { addImage(); });
    connect(remove, &QPushButton::clicked, this, [this] { removeImage(); });
    connect(m_collectionView, &QListWidget::itemDoubleClicked, this,
        [this](QListWidgetItem *tile) { didOpenTileAtIndex(m_collectionView->row(tile)); });
}

QStringList BRWImagesCellController::items() const
{
    QStringList uuids;
    for (int row = 0; row < m_collectionView->count(); ++row)
        uuids << m_collectionView->item(row)->data(Qt::UserRole).toString();
    return uuids;
}

void BRWImagesCellController::prepareCell()
{
    BRWItemEditorCellController::prepareCell();
    setTitle(Localized_String(QStringLiteral("Images")));
    loadItems();
}

void BRWImagesCellController::loadItems()
{
    BRWRecipeImages &images = BRWRecipes::sharedInstance().recipeImages();
    m_collectionView->clear();
    for (const QString &uuid : images.imageUUIDsForItemWithUUID(item()[BRWRecordKeys::UUID].toString())) {
        auto *tile
            = new QListWidgetItem(QIcon(QPixmap::fromImage(images.thumbnailImageWithUUID(uuid))), QString());
        tile->setData(Qt::UserRole, uuid);
        tile->setSizeHint(QSize(kTileSize + 12, kTileSize + 12));
        m_collectionView->addItem(tile);
    }
}

void BRWImagesCellController::didOpenTileAtIndex(int index)
{
    QListWidgetItem *tile = m_collectionView->item(index);
    if (!tile)
        return;
    const QImage large = BRWRecipes::sharedInstance().recipeImages().largeImageAtIndex(
        index, item()[BRWRecordKeys::UUID].toString());
    if (large.isNull())
        return;
    auto *popover = new BRWImagePopoverViewController(windowController());
    popover->setImage(large);
    // Shown beside the tile that was opened.
    auto *anchor = m_collectionView->viewport();
    startPopoverWithViewController(popover, anchor, m_collectionView->visualItemRect(tile));
}

void BRWImagesCellController::addImage()
{
    QPointer<BRWImagesCellController> cell(this);
    auto *panel = new FilePanel(window(), Localized_String(QStringLiteral("Select Images to Add")));
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setNameFilter(Localized_String(QStringLiteral("Images (*.jpg *.jpeg *.png)")));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    connect(panel, &QDialog::accepted, this, [cell, panel] {
        const QString path = panel->chosenPaths().value(0);
        if (!cell || path.isEmpty())
            return;
        const QString refusal = cell->addImageFromFile(path);
        if (!refusal.isEmpty())
            AlertService::report(Localized_String(QStringLiteral("The picture was not added")), refusal, {},
                AlertService::Style::Warning);
    });
    panel->open();
}

QString BRWImagesCellController::addImageFromFile(const QString &path)
{
    const QFileInfo file(path);
    // A file whose name is not UTF-8 is named by its bytes, not by the link that reached it.
    const QString name = ReadablePaths::shownFileName(path);
    if (!file.isFile())
        return Localized_String(QStringLiteral("The file \u201c%1\u201d could not be found.")).arg(name);
    const QString tooLarge = Localized_String(
        QStringLiteral("The file \u201c%1\u201d is too large for a picture (at most 100 MB)."))
                                 .arg(name);
    const QString unreadable
        = Localized_String(QStringLiteral("The file \u201c%1\u201d could not be read.")).arg(name);
    if (file.size() > kLargestFile)
        return tooLarge;
    QFile picture(path);
    if (!picture.open(QIODevice::ReadOnly))
        return unreadable;
    // The file may have grown since its size was looked at: the read stops at the same bound.
    QByteArray bytes;
    switch (BoundedFileRead::readAll(picture, kLargestFile, &bytes)) {
    case BoundedFileRead::Outcome::TooLarge:
        return tooLarge;
    case BoundedFileRead::Outcome::Read:
        break;
    default:
        return unreadable;
    }
    QString problem;
    const QImage image = ImageResizing::readBoundedPictureOffMainThread(bytes, &problem);
    if (image.isNull())
        return Localized_String(QStringLiteral("The file \u201c%1\u201d was not added: %2."))
            .arg(name, problem);
    if (!addPicture(image))
        return Localized_String(QStringLiteral("The picture could not be stored."));
    return QString();
}

bool BRWImagesCellController::addPicture(const QImage &image)
{
    if (image.isNull()
        || !BRWRecipes::sharedInstance().recipeImages().addThumbnailImage(
            BRWRecipeImages::thumbnailFromImage(image), BRWRecipeImages::sizedLargeImageFromImage(image),
            item()[BRWRecordKeys::UUID].toString()))
        return false;
    loadItems();
    return true;
}

void BRWImagesCellController::removeImage()
{
    QStringList chosen;
    for (QListWidgetItem *tile : m_collectionView->selectedItems())
        chosen << tile->data(Qt::UserRole).toString();
    if (chosen.isEmpty())
        return;
    // The library keeps the files while the removal can be undone.
    for (const QString &uuid : chosen)
        BRWRecipes::sharedInstance().recipeImages().removeImageWithUUID(uuid);
    loadItems();
}
