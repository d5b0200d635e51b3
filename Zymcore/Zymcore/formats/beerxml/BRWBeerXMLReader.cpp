// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/beerxml/BRWBeerXML.h"

Value BRWBeerXML::parseFileData(const QByteArray &) { return Value(); }
