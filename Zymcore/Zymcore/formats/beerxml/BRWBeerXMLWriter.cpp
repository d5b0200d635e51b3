// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/beerxml/BRWBeerXML.h"

QByteArray BRWBeerXML::dataForRecipe(const Value &) { return QByteArray(); }
