// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

// A weak reference to a delegate interface. Popovers and the cells that open them are deleted
// independently (a cell is rebuilt on reload while its popover closes later), so a call goes out
// only while the object behind the interface still exists. Delegates that are not QObjects are held
// as given and must outlive the caller.
template <class Interface> class BRWDelegatePointer
{
public:
    BRWDelegatePointer() = default;
    BRWDelegatePointer(Interface *delegate) { *this = delegate; }
    BRWDelegatePointer &operator=(Interface *delegate)
    {
        m_delegate = delegate;
        auto *object = dynamic_cast<QObject *>(delegate);
        m_guard = object;
        m_guarded = object != nullptr;
        return *this;
    }
    // The delegate, or none once it was destroyed.
    Interface *get() const { return m_guarded && !m_guard ? nullptr : m_delegate; }
    Interface *operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    Interface *m_delegate = nullptr;
    QPointer<QObject> m_guard;
    bool m_guarded = false;
};
