// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// Base64 as recipe files and sync peers carry binary data inside JSON text: the RFC 4648 alphabet
// with "=" filling a short last group. The encoder breaks its output into lines (64 characters,
// CR LF between lines, none after the last); the decoder is lenient on layout and skips every
// character outside the alphabet, so line breaks and stray white space never stop it.
class Base64
{
public:
    Base64() = delete;

    // lineLength 0 writes one line.
    static QByteArray encode(const QByteArray &data, int lineLength = 64);
    static QByteArray decode(const QByteArray &text);
    // True when the text is base64 through and through: alphabet characters, CR, LF, spaces and
    // tabs, at most two "=" at the very end of the alphabet characters, and a group count that
    // leaves no stray character. Used to tell coded data from a text that merely looks like it.
    static bool isWellFormed(const QByteArray &text);
};
