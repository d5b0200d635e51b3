// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/beerxml/BRWBeerXMLDocument.h"

#include "formats/beerxml/BRWBeerXMLSource.h"
#include "platform/FreedMemory.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

namespace
{

// Depth-first in document order, so "a<b>c</b>d" gives "acd". Each element level costs one
// recursive call; readFileData refuses text nested beyond kMaximumDepth before it builds a
// document.
void appendText(xmlNodePtr node, QByteArray &text)
{
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content)
            text.append(reinterpret_cast<const char *>(child->content));
        else if (child->type == XML_ELEMENT_NODE)
            appendText(child, text);
        // Entity references left in the text name no declared entity: they have no text.
    }
}

} // namespace

BRWBeerXMLDocument::BRWBeerXMLDocument(const BRWBeerXMLSource::Prepared &prepared, const GoesOn &goesOn)
{
    // No XML_PARSE_NOENT (entities stay references), no DTDLOAD/DTDATTR, no XINCLUDE, NONET for
    // anything that might still try; RECOVER repairs what it can; errors are not printed.
    const int options = XML_PARSE_RECOVER | XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR
        | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    // Copied before the early return below, so callers can still tell why there is no tree when
    // there was nothing to parse.
    m_problem = prepared.problem;
    m_endsEarly = prepared.endsEarly;
    m_endsInsideRecipe = prepared.endsInsideRecipe;
    m_refersToExternalEntities = prepared.refersToExternalEntities;
    if (prepared.bytes.isEmpty() || prepared.bytes.size() > INT_MAX)
        return;
    // Pushed in portions, so the caller may answer events between them; with RECOVER the document
    // is kept, repaired, whatever faults the parser met, as a whole read would keep it.
    xmlParserCtxtPtr context = xmlCreatePushParserCtxt(nullptr, nullptr, nullptr, 0, nullptr);
    if (!context)
        return;
    // The context was created with no bytes, so the options and the encoding are both in force
    // before the first portion is pushed.
    xmlCtxtUseOptions(context, options);
    xmlSwitchEncoding(context, XML_CHAR_ENCODING_UTF8);
    const char *const bytes = prepared.bytes.constData();
    const qsizetype size = prepared.bytes.size();
    // goesOn is asked before the first portion too: a refusal there leaves nothing parsed.
    for (qsizetype offset = 0; offset < size; offset += kBytesPerPortion) {
        if (goesOn && !goesOn()) {
            m_stopped = true;
            break;
        }
        const qsizetype length = std::min(kBytesPerPortion, size - offset);
        // The last argument ends the document and is 1 just for the portion that reaches size. A
        // text of two and a half portions is pushed as 1, 1 and 0.5, with the flags 0, 0, 1.
        xmlParseChunk(context, bytes + offset, int(length), offset + length >= size ? 1 : 0);
    }
    // xmlFreeParserCtxt does not free the tree, so m_doc takes it over here and release() has to
    // free it.
    m_doc = context->myDoc;
    context->myDoc = nullptr;
    xmlFreeParserCtxt(context);
    if (m_stopped)
        release();
}

BRWBeerXMLDocument::~BRWBeerXMLDocument()
{
    release();
}

// m_doc is nulled as the tree is given up, so a second call, such as the destructor's after a
// stopped parse, does nothing. A stopped document's tree goes to FreedMemory, with xmlFreeDoc as
// its deleter, to be freed off this thread.
void BRWBeerXMLDocument::release()
{
    if (!m_doc)
        return;
    if (m_stopped)
        FreedMemory::letGoOf(std::shared_ptr<xmlDoc>(std::exchange(m_doc, nullptr), xmlFreeDoc));
    else
        xmlFreeDoc(std::exchange(m_doc, nullptr));
}

BRWBeerXMLDocument::Node BRWBeerXMLDocument::rootElement() const
{
    return m_doc ? xmlDocGetRootElement(m_doc) : nullptr;
}

// The start node itself can match, so a loop must pass nextElement of the last hit or it would
// find the same node forever. The comparison is exact and case-sensitive: "recipes" does not match
// "RECIPES".
BRWBeerXMLDocument::Node BRWBeerXMLDocument::siblingWithName(Node start, const char *wanted)
{
    for (Node node = start; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE && node->name
            && xmlStrcmp(node->name, reinterpret_cast<const xmlChar *>(wanted)) == 0)
            return node;
    }
    return nullptr;
}

// Looks at direct children, not deeper, and gives the first of several with the same name.
BRWBeerXMLDocument::Node BRWBeerXMLDocument::child(Node parent, const char *wanted)
{
    return parent ? siblingWithName(parent->children, wanted) : nullptr;
}

BRWBeerXMLDocument::Node BRWBeerXMLDocument::firstChildElement(Node parent)
{
    if (!parent)
        return nullptr;
    Node node = parent->children;
    while (node && node->type != XML_ELEMENT_NODE)
        node = node->next;
    return node;
}

BRWBeerXMLDocument::Node BRWBeerXMLDocument::nextElement(Node node)
{
    for (node = node ? node->next : nullptr; node; node = node->next)
        if (node->type == XML_ELEMENT_NODE)
            return node;
    return nullptr;
}

// An element that holds just comments or unresolved entity references counts as having no
// children.
bool BRWBeerXMLDocument::hasChildren(Node node)
{
    if (!node)
        return false;
    for (Node child = node->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE || child->type == XML_TEXT_NODE
            || child->type == XML_CDATA_SECTION_NODE)
            return true;
    return false;
}

QString BRWBeerXMLDocument::name(Node node)
{
    return node && node->name ? QString::fromUtf8(reinterpret_cast<const char *>(node->name)) : QString();
}

// A null node gives a null string, so the result of child() can be passed in unchecked.
QString BRWBeerXMLDocument::textContent(Node node)
{
    if (!node)
        return QString();
    QByteArray text;
    appendText(node, text);
    return QString::fromUtf8(text);
}
