// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class BRWLinkView;

// What a link row asks of its owner: how many links, the title of each, and what a click on one
// means.
class BRWLinkViewDelegate
{
public:
    virtual ~BRWLinkViewDelegate() = default;
    virtual int numberOfItemsInLinkView(BRWLinkView *linkView) = 0;
    virtual QString linkViewTitleAtIndex(BRWLinkView *linkView, int index) = 0;
    virtual void linkViewClickedItemAtIndex(BRWLinkView *linkView, int index) = 0;
};
