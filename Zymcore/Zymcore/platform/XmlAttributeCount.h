// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The attributes of an XML text, counted in its bytes before any parser sees them, so that a file
// of too many is refused unparsed. libxml2 checks each attribute of a start tag against every
// earlier one of the same tag: one tag of 60,000 empty attributes (594 KB) took 11 s, one of 400,000
// more than seven minutes, on the main thread. Every reader of outside XML (BeerXML, property
// lists whole or a record at a time) counts its text here first.
//
// An attribute is counted at each "=" inside a tag and outside its quoted values: the parser keeps
// no attribute without one. A tag ends at its ">" outside quotes, or at any "<", where the parser
// ends it too (no "<" may stand in a tag or in an attribute's value), so a tag the parser reads is
// never hidden inside another; comments, CDATA sections, processing instructions and declarations
// count for nothing. The declarations of a document type's own subset can give every element of a
// name default attributes, which the parser checks alike: no reader gives it a subset (property
// lists refuse one, BeerXML drops it once its entities are expanded), and declaresSubset() tells.
//
// The text may come in portions of any size, in order.
class XmlAttributeCount
{
public:
    // The most attributes one element may carry. Recipe files and property lists carry none but a
    // version or a namespace or two; 64 keep the parser's check to some two thousand comparisons a
    // tag.
    static constexpr int kMaximumPerElement = 64;
    // The most all the elements of one text may carry together: room for an attribute on every
    // record a file may hold, while the parsed tree's attribute nodes (some 300 bytes each, with
    // their values' nodes) stay within 30 MB.
    static constexpr qint64 kMaximumPerText = 100'000;

    // Counts the next portion. False once a bound was passed, in this portion or before; nothing
    // is counted after that.
    bool add(const char *bytes, qsizetype size);
    bool add(const QByteArray &bytes) { return add(bytes.constData(), bytes.size()); }

    // Why the text is refused: the bound it passed (in English, as the readers' messages are).
    QString problem() const { return m_problem; }
    qint64 attributes() const { return m_attributes; }
    // Whether the text so far declares a document type with a subset of its own.
    bool declaresSubset() const { return m_subset; }

    // The problem of a whole text, or empty when it is within the bounds.
    static QString problemIn(const QByteArray &text);

private:
    enum class State {
        Text,
        Opened, // after "<"
        Bang, // after "<!", telling a comment, a CDATA section and a declaration apart
        Tag,
        Quoted,
        Comment,
        CData,
        Instruction,
        Declaration,
        DeclarationQuoted,
        Subset,
        SubsetQuoted,
    };

    void countAttribute();

    State m_state = State::Text;
    char m_quote = 0;
    // In Bang: the characters after "<!" so far; in Comment, CData and Instruction: how many of
    // the characters that end it were just seen.
    QByteArray m_opening;
    int m_ending = 0;
    int m_inTag = 0;
    qint64 m_attributes = 0;
    bool m_subset = false;
    QString m_problem;
};
