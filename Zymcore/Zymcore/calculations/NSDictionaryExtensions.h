// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

// Helpers on record dictionaries: deep copies, the repair every record gets before it is stored or
// sent, and the key clean-up of old record files. Containers are shared handles, so the in-place
// operations take the handle by value and change the caller's tree.
namespace NSDictionaryExtensions
{

// A deep copy sharing nothing with the dictionary; every container keeps its kind and mutability.
Value duplicate(const Value &dictionary);

// Repairs a record tree in place. In every mutable dictionary: a text value is passed through
// UTF-8 (characters UTF-8 cannot carry, such as lone surrogates, are replaced) and kept whatever
// its length; a number (or yes/no) value becomes the "%f" text of its single-precision value,
// except under an identity key ("UUID", "StyleUUID" ...), where it becomes the identity it stands
// for (RecordIdentity) or, naming none, is removed; mutable nested containers are repaired in turn. In a
// mutable array only nested mutable containers are repaired (texts and numbers in arrays stay as they are).
// Immutable containers and anything else are left alone.
void correctForSerialization(Value object);

// removeSpacesInKeysOfObject of the dictionary.
void removeSpacesInKeys(Value dictionary);
// Removes every space from the keys of the mutable dictionaries of the tree, in place; a renamed
// key replaces a value already stored under the new name. Immutable nested containers are passed
// over; a null value does nothing. Anything else at the top raises InternalInconsistencyException.
void removeSpacesInKeysOfObject(Value object);

} // namespace NSDictionaryExtensions
