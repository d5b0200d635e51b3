// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/BRWPageRoles.h"
#include "kit/BRWWebViewDetailViewController.h"
#include "kit/ItemPageSource.h"

// The read-only page of one recipe or batch. It recalculates the item, renders the page as stored
// (a batch's stock is not allocated again by looking at it) and renders it again from the store
// whenever the store reloads (undo, redo, import, sync). Printing lays the stored item out
// off screen at the paper's width.
class BRWItemViewerDetailViewController : public BRWWebViewDetailViewController,
                                          public BRWPrintable,
                                          public BRWItemPage
{
    Q_OBJECT
public:
    explicit BRWItemViewerDetailViewController(
        BRWWindowController *windowController, QWidget *parent = nullptr);
    ~BRWItemViewerDetailViewController() override;

    void setSource(ItemPageSource source) { m_source = std::move(source); }

    QString uuid() const override { return m_uuid; }
    // Keeps the UUID and renders the page, also when it is the UUID already shown.
    void setUuid(const QString &uuid) override;
    virtual void updateUI();
    void printContents(QObject *sender) override;
    void removeObservations() override;

    // The page text that printing sends to the printer: the stored item, not recalculated.
    virtual QString printableHTML();

protected:
    const ItemPageSource &source() const { return m_source; }

private:
    QString m_uuid;
    ItemPageSource m_source;
};
