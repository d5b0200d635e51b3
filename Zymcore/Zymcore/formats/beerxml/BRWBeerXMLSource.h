// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The bytes of a BeerXML file made ready for the XML parser. Files from other programs are often not
// quite XML: a bare "&" in a name, no encoding declaration on Latin-1 text, several top-level elements
// side by side (a program's export of its libraries and recipes). The text is decoded (BOM; then
// UTF-8 when a single-byte encoding is declared but the bytes are valid UTF-8 holding letters beyond
// ASCII, as some programs write; then the declared encoding; then UTF-8 when the bytes are valid
// UTF-8, else Windows-1252, which holds every ISO-8859-1 letter), every "&" that starts no character or
// entity reference is escaped outside comments, CDATA and processing instructions (the five predefined
// entities become character references, which the parser keeps even after a fault earlier in the file), and
// all top-level elements are wrapped in one element named kWrapper, so each of them is read. The result is
// UTF-8 with a matching declaration.
//
// The entities the file declares in its own document type (<!ENTITY brewer "Anna">) are expanded
// here, in the elements' text, so no name or note loses them; the parser itself never expands an
// entity. Expansion is bounded (kMaximumEntityText, kMaximumEntityDepth): a file whose entities grow
// beyond that is refused, so a few lines of nested entities cannot take the program's memory.
// Entity names may hold any letters, as XML allows, not only ASCII ones. The document type itself
// is then left out of the text made ready: nothing in it is read, and its attribute declarations
// would give elements attributes the file does not show (XmlAttributeCount).
namespace BRWBeerXMLSource
{

inline constexpr const char *kWrapper = "ZYMORA_IMPORTED_DOCUMENT";

// What all expansions of one file may add together, in bytes: far above the few names and notes a
// recipe file declares, far below what would strain memory.
inline constexpr qsizetype kMaximumEntityText = 1024 * 1024;
// How deep entities may refer to each other.
inline constexpr int kMaximumEntityDepth = 8;

// How deep elements may nest: the parser stops at this depth and leaves the rest of the file
// unread, so a deeper file is refused for it rather than read in part.
inline constexpr int kMaximumDepth = 256;

// What the parser would build from a prepared text, counted in it before anything is parsed and
// whatever the file's own encoding was: the elements it opens, the character and entity references
// it holds, and how deep its elements nest (comments, CDATA sections and processing instructions
// count for nothing).
struct Shape {
    qint64 elements = 0;
    qint64 references = 0;
    int depth = 0;
};
Shape shapeOf(const QByteArray &prepared);
// Whether the file's own bytes show every "<" and "&" as the parser will get them (UTF-8, Latin-1
// and the like): such a file is counted before the costly preparing, a UTF-16 or UTF-32 one after.
bool isAsciiCompatible(const QByteArray &bytes);

struct Prepared {
    QByteArray bytes; // ready for the parser; empty when the file is refused
    QString problem; // why it is refused
    bool endsEarly = false; // the text stops inside its last RECIPES element
    bool endsInsideRecipe = false; // ... and inside its last RECIPE, which is missing the rest
    // The document type names an outside file or address for an entity or for its declarations;
    // it is never read (its references have no text), but the brewer is told.
    bool refersToExternalEntities = false;
};

QString decode(const QByteArray &bytes);
QByteArray escapeBareAmpersands(const QByteArray &utf8);
Prepared prepare(const QByteArray &bytes);

} // namespace BRWBeerXMLSource
