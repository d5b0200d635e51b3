// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/BRWNoRecipeViewController.h"

#include "kit/BRWAppSettings.h"
#include "kit/ProgramStrings.h"
#include "kit/Workspace.h"
#include "shell/BRWColoredView.h"
#include "shell/ButtonTextColor.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

BRWNoRecipeViewController::BRWNoRecipeViewController(BRWWindowController *windowController, QWidget *parent)
    : BRWWebViewDetailViewController(windowController, parent)
{
    auto *root = new BRWColoredView(this);
    root->setGradient(Qt::white, Qt::white);
    root->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *column = new QVBoxLayout(root);
    column->addStretch(2);
    auto *note = new QLabel(ProgramStrings::text(QStringLiteral("No Recipe Selected")), root);
    QFont large = note->font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    note->setFont(large);
    note->setAlignment(Qt::AlignCenter);
    QPalette notePalette = note->palette();
    notePalette.setColor(QPalette::WindowText, QColor::fromRgbF(0.5f, 0.5f, 0.5f));
    note->setPalette(notePalette);
    column->addWidget(note);
    m_linkButton = new QPushButton(BRWAppSettings::noRecipeLinkAddress().toString(), root);
    m_linkButton->setFlat(true);
    m_linkButton->setCursor(Qt::PointingHandCursor);
    ButtonTextColor::setTextColor(m_linkButton, QColor::fromRgbF(0.5f, 0.5f, 0.5f));
    connect(m_linkButton, &QPushButton::clicked, this, &BRWNoRecipeViewController::openLink);
    column->addWidget(m_linkButton, 0, Qt::AlignHCenter);
    column->addStretch(3);
    layout()->addWidget(root);
}

void BRWNoRecipeViewController::openLink()
{
    Workspace::openUrl(QUrl(m_linkButton->text()));
}
