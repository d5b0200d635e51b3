// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWImageEntity.h"

#include "store/BRWEntityModel.h"

// Registers the image entity class, whose accessors are all inline.
BRW_REGISTER_ENTITY_CLASS(BRWImageEntity)
