// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The web engine draws pages in helper processes that it shuts in a sandbox of its own. That
// sandbox cannot start for the superuser (the engine then ends the whole program at its first
// page) nor where the system lets no process make user namespaces (containers, hardened kernels).
// Before the application object exists, the program asks here, and for such a run the sandbox is
// turned off, with one line on standard error that says why: the pages are the program's own
// templates and load nothing from outside (WebPageProfile refuses every other address).
// The engine also needs its helper program; without it no page can be drawn, and the program
// says so rather than being ended by the engine.
namespace WebEngineSandbox
{

// Decides for this process and, when the sandbox cannot run, turns it off. Returns the line
// written to standard error, empty when nothing was changed (a sandbox that can run, or one the
// environment already turned off).
QString prepare();
// The same rule for a given effective user and namespace availability, without writing anything
// but the engine's variable.
QString prepareFor(unsigned effectiveUser, bool userNamespacesAvailable);
// True when this process may make the user namespace the sandbox starts in (tried in a child).
bool userNamespacesAvailable();
// Why the engine's helper program cannot be found, or empty when it can.
QString missingHelperProgram();

} // namespace WebEngineSandbox
