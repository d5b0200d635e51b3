// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/BRWDetailViewController.h"

#include "kit/WindowAdditions.h"
#include "platform/NotificationCenter.h"

void BRWDetailViewController::removeObservations()
{
    NotificationCenter::defaultCenter().removeObserver(static_cast<const void *>(this));
    endObservations();
}

void BRWDetailViewController::stopAllEdits()
{
    if (QWidget *window = WindowAdditions::mainWindow())
        WindowAdditions::endEditing(window);
}
