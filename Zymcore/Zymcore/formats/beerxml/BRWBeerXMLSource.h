// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The bytes of a BeerXML file made ready for the XML parser. Files from other programs are often not
// quite XML: a bare "&" in a name, no encoding declaration on Latin-1 text, several top-level elements
// side by side (a program's export of its libraries and recipes). The text is decoded (BOM, then the
// declared encoding, then UTF-8 when the bytes are valid UTF-8, else Windows-1252, which holds every
// ISO-8859-1 letter), every "&" that starts no character or entity reference is escaped outside
// comments, CDATA and processing instructions (the five predefined entities become character
// references, which the parser keeps even after a fault earlier in the file), and all top-level
// elements are wrapped in one element
// named kWrapper, so each of them is read. The result is UTF-8 with a matching declaration.
namespace BRWBeerXMLSource {

inline constexpr const char *kWrapper = "ZYMORA_IMPORTED_DOCUMENT";

QString decode(const QByteArray &bytes);
QByteArray escapeBareAmpersands(const QByteArray &utf8);
QByteArray prepare(const QByteArray &bytes);

} // namespace BRWBeerXMLSource
