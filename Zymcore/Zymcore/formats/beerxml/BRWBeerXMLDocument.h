// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/beerxml/BRWBeerXMLSource.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

struct _xmlDoc;
struct _xmlNode;

// A parsed XML document for the BeerXML reader, built leniently (malformed markup is repaired where
// it can be, as a tidy parser would) and safely: nothing is fetched from the network, no external
// entity or DTD is loaded, the file's own internal entities are expanded within a bound before
// parsing (BRWBeerXMLSource) and any other entity reference contributes no text, so a hostile file
// can neither reach outside nor blow up in memory. The bytes are first made
// ready as BRWBeerXMLSource says, so the root element is its wrapper and the file's own top-level
// elements are the root's children.
class BRWBeerXMLDocument
{
public:
    using Node = _xmlNode *;

    // Whether a long piece of work goes on, asked between its portions (the caller answers the
    // window, Quit and SIGTERM there); false stops it.
    using GoesOn = std::function<bool()>;

    // The bytes as BRWBeerXMLSource::prepare made them ready; the caller checks their shape first.
    // They are parsed in portions of kBytesPerPortion, goesOn asked before each; a document
    // stopped that way is not valid.
    explicit BRWBeerXMLDocument(const BRWBeerXMLSource::Prepared &prepared, const GoesOn &goesOn = {});
    ~BRWBeerXMLDocument();
    BRWBeerXMLDocument(const BRWBeerXMLDocument &) = delete;
    BRWBeerXMLDocument &operator=(const BRWBeerXMLDocument &) = delete;

    bool isValid() const { return m_doc != nullptr; }
    // goesOn said no: the parse stopped and nothing was kept.
    bool stopped() const { return m_stopped; }
    // The reader stopped taking records from the document (its goesOn said no).
    void stopReading() { m_stopped = true; }
    // Why the file was refused before parsing (its entities expand too far), or empty.
    const QString &problem() const { return m_problem; }
    // The text stops inside its last RECIPES element: the file was cut short.
    bool endsEarly() const { return m_endsEarly; }
    // ... and inside its last RECIPE, which therefore cannot be taken whole.
    bool endsInsideRecipe() const { return m_endsInsideRecipe; }
    // The file names entities (or declarations) that live outside it, which are not read.
    bool refersToExternalEntities() const { return m_refersToExternalEntities; }
    Node rootElement() const;

    // The first element among the node and its following siblings with exactly that name.
    static Node siblingWithName(Node start, const char *name);
    // The first child element of the node with that name.
    static Node child(Node parent, const char *name);
    static Node firstChildElement(Node parent);
    static Node nextElement(Node node);
    static bool hasChildren(Node node);
    static QString name(Node node);
    // The text of all descendant text and CDATA nodes, joined.
    static QString textContent(Node node);

    // Some 30 ms of parsing on this machine.
    static constexpr qsizetype kBytesPerPortion = 512 * 1024;

private:
    // A document stopped in the parse or the reading is freed on another thread: freeing one of a
    // thousand recipes takes the main thread a tenth of a second, which a Quit would wait for.
    void release();

    _xmlDoc *m_doc = nullptr;
    QString m_problem;
    bool m_stopped = false;
    bool m_endsEarly = false;
    bool m_endsInsideRecipe = false;
    bool m_refersToExternalEntities = false;
};
