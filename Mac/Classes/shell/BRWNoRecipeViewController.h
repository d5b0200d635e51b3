// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/BRWPageRoles.h"
#include "kit/BRWWebViewDetailViewController.h"

class QLabel;
class QPushButton;

// The placeholder page the recipe and batch container shows when nothing is selected: a plain
// white page with a short note and a link to the program's web site. It shows no item.
class BRWNoRecipeViewController : public BRWWebViewDetailViewController, public BRWItemPage
{
    Q_OBJECT
public:
    explicit BRWNoRecipeViewController(BRWWindowController *windowController, QWidget *parent = nullptr);

    QString uuid() const override { return QString(); }
    void setUuid(const QString &) override { }
    void openLink();

private:
    QPushButton *m_linkButton = nullptr;
};
