// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculations/BRWRecordKeys.h"

#include <array>

// The program's own BeerXML elements for the recipe's water salts, which BeerXML has no place for:
// the writer puts each salt the recipe holds under its element, the reader takes it back into the
// same key. Other programs pass over elements they do not know.
namespace BRWBeerXMLSalts
{

struct Element {
    const char *element;
    const QString *key;
};

inline constexpr std::array<Element, 6> kElements { {
    { "ZYMORA_CACO3", &BRWRecordKeys::CaCO3 },
    { "ZYMORA_CACL2", &BRWRecordKeys::CaCl2 },
    { "ZYMORA_CASO4", &BRWRecordKeys::CaSO4 },
    { "ZYMORA_MGSO4", &BRWRecordKeys::MgSO4 },
    { "ZYMORA_NACL", &BRWRecordKeys::NaCl },
    { "ZYMORA_NAHCO3", &BRWRecordKeys::NaHCO3 },
} };

} // namespace BRWBeerXMLSalts
