// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every harness shares: a process set up the way the program runs (a Qt application object,
// HOME and the XDG folders in a temporary folder so nothing real is touched) and the checks that
// turn a silent wrong result into a finding.
namespace FuzzSupport
{

// Once per process; harmless to call at every input.
void setUpProcess();

// A harness's own set-up (a store to import into), run once as the process is set up, before the
// first input: run with that input, it counted against the input's time limit, and on a loaded
// machine the first input, whatever it held, was reported as a timeout. Called by a static object
// of the harness; returns true.
bool setUpWith(void (*step)());

// A file of that name in the process's own temporary folder, written with the input, for the
// readers that take a path (runs side by side, of this harness or another, never share a file).
QString writeInput(const QString &name, const QByteArray &bytes);

// The bytes of one input.
inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// Stops the process with the message, so the fuzzer keeps the input as a finding (and a replay
// fails the test).
[[noreturn]] void fail(const char *what);

// Deep equality in which a NaN real equals another NaN (a value read and written again must come
// back the same, and NaN never equals itself).
bool sameTree(const Value &a, const Value &b);

// True when the tree holds a null anywhere. A property list has no null: writing one leaves a null
// dictionary entry out, so such a tree cannot come back the same.
bool containsNull(const Value &tree);

// True when no text anywhere in the tree reads "nan" or "inf" as a number (a stored number text
// must always be a finite "%f").
bool hasNoNonFiniteText(const Value &tree);

} // namespace FuzzSupport
