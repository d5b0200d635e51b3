// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the program ends once a quit has saved and closed the store. What is left then is memory,
// windows, the lists and the web engine with its helper programs, all of which the system takes
// back at once as the process ends: taking them down one by one held a quit up by up to half a
// second with a thousand recipes in the lists, and far longer with tens of thousands, the page's
// web engine shutting down among them.
namespace ProgramEnd
{

// Whether the ending may skip that take-down. Not while the program holds what the brewer copied:
// the take-down hands it to the desktop's clipboard keeper, so it can still be pasted once the
// program has gone. Nor in the sanitizer build, whose checks at exit are to see what the program
// left behind.
bool maySkipTakeDown();
// Writes the settings and whatever waits in the standard streams, then ends the process with the
// status. Only once the store is closed: nothing the program holds is then left to write.
[[noreturn]] void now(int status);
// Ends the process from the thread that watches the quit signals while a long call or a hand-back
// of freed memory holds the main thread (QuitSignals), once the program may end where it stands: nothing
// unsaved and the settings written. The store stays as its last save left it, whole, with its log beside it
// and no seal, so the next start reads it through before trusting it, as after any end without a quit. Does
// only what is safe beside the held thread, and itself allocates nothing: the heap may be what holds it.
[[noreturn]] void whileHeld();

} // namespace ProgramEnd
