// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library-editors/BRWInsetViewController.h"

#include <QPointer>

// An inset editor that shows one transient popover at a time (the cost and date pickers of the
// inventory and order editors). The popover opens below the control that asked for it, is a
// child view controller while it is open, and is let go of as soon as it hides, whether a click
// outside closed it or the editor took it down.
class BRWPopoverInsetViewController : public BRWInsetViewController
{
    Q_OBJECT
public:
    explicit BRWPopoverInsetViewController(BRWWindowController *windowController, QWidget *parent = nullptr);
    ~BRWPopoverInsetViewController() override;

    // Closes any open popover, then shows this one below the view.
    void startPopoverWithViewController(BRWViewController *controller, QWidget *view);
    // Closes the open popover, if any, without reporting to its delegate again.
    void removePopover();
    BRWViewController *popover() const { return m_popover; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<BRWViewController> m_popover;
};
