// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWImagePopoverViewController.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

BRWImagePopoverViewController::BRWImagePopoverViewController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWViewController(windowController, parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_imageView = new QLabel(this);
    layout->addWidget(m_imageView);
}

void BRWImagePopoverViewController::setImage(const QImage &image)
{
    m_imageView->setPixmap(QPixmap::fromImage(image));
    m_imageView->setFixedSize(image.size());
    setFixedSize(image.size());
}
