// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

class BRWEntity;
class StoreContext;

// Stores the child records of a parent item (the steps of a mash schedule, the lots of an
// inventory item, the order items of an order) by identity: each child dictionary updates the
// parent's own child with the same "UUID", or becomes a new child; children no longer listed are
// deleted. A child is matched only among this parent's children, so a dictionary that carries the
// identity of another parent's child (copied from it, say) never takes that child away: it
// becomes a new child with a new identity, as does a child without "UUID" or one listed twice.
// New identities are written into the child dictionaries themselves where they can be changed.
class BRWChildRecords
{
public:
    struct Relation {
        QString children; // the parent's to-many relationship ("steps")
        QString childEntity; // its entity ("BRWMashStepEntity")
        QString parent; // the child's to-one inverse ("schedule")
        bool indexed; // children keep their list position in "index"
    };

    static void merge(
        BRWEntity *parent, const Relation &relation, const Value &childDictionaries, StoreContext *context);
};
