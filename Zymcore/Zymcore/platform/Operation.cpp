// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Operation.h"

#include <QtGlobal>

#include <exception>

void Operation::start()
{
    if (!m_cancelled) {
        m_executing = true;
        // An operation that throws must not take the queue down with it: it ends like any other.
        try {
            main();
        } catch (const std::exception &e) {
            qWarning("Operation \"%s\" ended with an exception: %s", qPrintable(m_name), e.what());
        } catch (...) {
            qWarning("Operation \"%s\" ended with an exception", qPrintable(m_name));
        }
        m_executing = false;
    }
    m_finished = true;
}
