// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ProgramEnd.h"

#include "platform/UserDefaults.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cstdio>
#include <unistd.h>

namespace
{

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCheckedAtExit = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kCheckedAtExit = true;
#else
constexpr bool kCheckedAtExit = false;
#endif
#else
constexpr bool kCheckedAtExit = false;
#endif

} // namespace

bool ProgramEnd::maySkipTakeDown()
{
    if (kCheckedAtExit)
        return false;
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return !clipboard || !clipboard->ownsClipboard();
}

void ProgramEnd::now(int status)
{
    // The settings are written as they change only once the event loop turns again; the last
    // changes (the windows' places as they closed) would otherwise wait for the take-down. The
    // values kept in files of their own are written on a thread of their own: what waits there
    // is written before the end too.
    UserDefaults::standard().synchronize();
    UserDefaults::standard().flushFileValues();
    std::fflush(nullptr);
    ::_exit(status);
}

void ProgramEnd::whileHeld()
{
    static constexpr char said[]
        = "Zymora was ended by a quit signal while its main thread was held (the web engine's start "
          "or a hand-back of freed memory), with nothing unsaved.\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, said, sizeof said - 1);
    // A value kept in a file of its own (a sync partner's record just after an exchange) may
    // still wait for its writer, which needs nothing of the held thread.
    UserDefaults::standard().flushFileValues();
    // What waits in the standard output, unless the held thread is writing it this moment.
    if (::ftrylockfile(stdout) == 0) {
        std::fflush(stdout);
        ::funlockfile(stdout);
    }
    ::_exit(0);
}
