// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/rec/BRWRecLayout.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Reads and writes the fields of one part of a REC record (header, an ingredient record, the tail
// or a mash step), at a base offset inside the whole record. Every access is checked against the
// bytes held: a read outside them gives nothing, a write outside them does nothing.
class BRWRecRecord
{
public:
    using Field = BRWRecLayout::Field;

    BRWRecRecord(QByteArray *bytes, qint64 base)
        : m_bytes(bytes)
        , m_base(base)
    {
    }

    bool contains(const Field &field) const;
    // The field lies inside the bytes and, for a text, holds its terminating zero byte.
    bool terminated(const Field &field) const;

    // Texts end at their first zero byte inside the field and are Mac Roman; a text without a
    // zero byte gives nothing.
    std::optional<QString> text(const Field &field) const;
    std::optional<double> number(const Field &field) const;

    // Mac Roman, cut to leave room for the terminating zero; characters Mac Roman lacks become "?".
    void setText(const Field &field, const QString &value);
    // The characters of the text that Mac Roman lacks, each once, in the order they come.
    static QString charactersMacRomanLacks(const QString &text);
    // Integers are truncated toward zero and wrapped to the field's width (the s16 time code keeps
    // its low 16 bits); a value that is not finite writes 0.
    void setNumber(const Field &field, double value);

private:
    const char *at(const Field &field) const;
    QByteArray *m_bytes;
    qint64 m_base;
};
