// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/BRWViewController.h"

#include <QImage>

class QLabel;

// A picture at its large size, in a popover the size of the picture.
class BRWImagePopoverViewController : public BRWViewController
{
    Q_OBJECT
public:
    explicit BRWImagePopoverViewController(BRWWindowController *windowController, QWidget *parent = nullptr);

    void setImage(const QImage &image);

private:
    QLabel *m_imageView = nullptr;
};
