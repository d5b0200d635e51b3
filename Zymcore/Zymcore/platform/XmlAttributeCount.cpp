// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/XmlAttributeCount.h"

#include <cstring>

namespace
{

constexpr char kComment[] = "--";
constexpr char kCData[] = "[CDATA[";

bool startsWith(const QByteArray &text, const char *prefix)
{
    return std::strncmp(text.constData(), prefix, size_t(text.size())) == 0;
}

} // namespace

void XmlAttributeCount::countAttribute()
{
    ++m_attributes;
    if (++m_inTag > kMaximumPerElement)
        m_problem
            = QStringLiteral("one of its elements carries more than the %1 attributes an element may carry")
                  .arg(kMaximumPerElement);
    else if (m_attributes > kMaximumPerText)
        m_problem
            = QStringLiteral("it carries more than the %1 attributes a file may carry").arg(kMaximumPerText);
}

bool XmlAttributeCount::add(const char *bytes, qsizetype size)
{
    const char *p = bytes;
    const char *const end = bytes + size;
    while (p < end && m_problem.isEmpty()) {
        const char c = *p;
        switch (m_state) {
        case State::Text: {
            const void *open = std::memchr(p, '<', size_t(end - p));
            if (!open)
                return true;
            p = static_cast<const char *>(open) + 1;
            m_state = State::Opened;
            continue;
        }
        case State::Opened:
            if (c == '!') {
                m_state = State::Bang;
                m_opening.clear();
            } else if (c == '?') {
                m_state = State::Instruction;
                m_ending = 0;
            } else if (c != '<') {
                // An element's start or end tag (or text the parser refuses as one).
                m_state = c == '>' ? State::Text : State::Tag;
                m_inTag = 0;
            }
            break;
        case State::Bang:
            m_opening.append(c);
            if (m_opening == kComment) {
                m_state = State::Comment;
                m_ending = 0;
            } else if (m_opening == kCData) {
                m_state = State::CData;
                m_ending = 0;
            } else if (!startsWith(m_opening, kComment) && !startsWith(m_opening, kCData)) {
                m_state = State::Declaration;
                continue; // the character is the declaration's
            }
            break;
        case State::Tag:
            if (c == '"' || c == '\'') {
                m_quote = c;
                m_state = State::Quoted;
            } else if (c == '=') {
                countAttribute();
            } else if (c == '>') {
                m_state = State::Text;
            } else if (c == '<') {
                m_state = State::Opened;
            }
            break;
        case State::Quoted:
            if (c == m_quote)
                m_state = State::Tag;
            else if (c == '<')
                m_state = State::Opened;
            break;
        case State::Comment:
            if (c == '>' && m_ending >= 2)
                m_state = State::Text;
            m_ending = c == '-' ? m_ending + 1 : 0;
            break;
        case State::CData:
            if (c == '>' && m_ending >= 2)
                m_state = State::Text;
            m_ending = c == ']' ? m_ending + 1 : 0;
            break;
        case State::Instruction:
            if (c == '>' && m_ending >= 1)
                m_state = State::Text;
            m_ending = c == '?' ? 1 : 0;
            break;
        case State::Declaration:
            if (c == '"' || c == '\'') {
                m_quote = c;
                m_state = State::DeclarationQuoted;
            } else if (c == '[') {
                m_subset = true;
                m_state = State::Subset;
            } else if (c == '>') {
                m_state = State::Text;
            }
            break;
        case State::DeclarationQuoted:
            if (c == m_quote)
                m_state = State::Declaration;
            break;
        case State::Subset:
            // Its declarations count for nothing; it ends at its "]", the declaration then at ">".
            if (c == '"' || c == '\'') {
                m_quote = c;
                m_state = State::SubsetQuoted;
            } else if (c == ']') {
                m_state = State::Declaration;
            }
            break;
        case State::SubsetQuoted:
            if (c == m_quote)
                m_state = State::Subset;
            break;
        }
        ++p;
    }
    return m_problem.isEmpty();
}

QString XmlAttributeCount::problemIn(const QByteArray &text)
{
    XmlAttributeCount count;
    count.add(text);
    return count.problem();
}
