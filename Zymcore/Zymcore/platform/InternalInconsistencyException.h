// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

// Raised on misuse of a class (an abstract operation not overridden, a value of the wrong type
// handed to a value transformer) with a fixed message. It signals a programming error, not bad
// input: bad input gets an error value instead.
class InternalInconsistencyException : public std::logic_error
{
public:
    explicit InternalInconsistencyException(const QString &reason)
        : std::logic_error(reason.toStdString())
        , m_reason(reason)
    {
    }
    QString reason() const { return m_reason; }

private:
    QString m_reason;
};
