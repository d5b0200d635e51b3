// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Base64.h"

namespace
{

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The six-bit value of an alphabet character, -1 for anything else.
int sextet(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

QByteArray Base64::encode(const QByteArray &data, int lineLength)
{
    QByteArray plain;
    plain.reserve((data.size() + 2) / 3 * 4);
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype n = data.size();
    for (qsizetype i = 0; i < n; i += 3) {
        const unsigned b0 = bytes[i];
        const unsigned b1 = i + 1 < n ? bytes[i + 1] : 0;
        const unsigned b2 = i + 2 < n ? bytes[i + 2] : 0;
        const unsigned group = (b0 << 16) | (b1 << 8) | b2;
        plain.append(kAlphabet[(group >> 18) & 63]);
        plain.append(kAlphabet[(group >> 12) & 63]);
        plain.append(i + 1 < n ? kAlphabet[(group >> 6) & 63] : '=');
        plain.append(i + 2 < n ? kAlphabet[group & 63] : '=');
    }
    if (lineLength <= 0 || plain.size() <= lineLength)
        return plain;

    QByteArray lines;
    lines.reserve(plain.size() + plain.size() / lineLength * 2);
    for (qsizetype at = 0; at < plain.size(); at += lineLength) {
        if (at > 0)
            lines.append("\r\n");
        lines.append(plain.mid(at, lineLength));
    }
    return lines;
}

QByteArray Base64::decode(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size() * 3 / 4);
    unsigned group = 0;
    int count = 0;
    for (const char c : text) {
        const int v = sextet(c);
        if (v < 0)
            continue;
        group = (group << 6) | unsigned(v);
        if (++count == 4) {
            out.append(char((group >> 16) & 0xFF));
            out.append(char((group >> 8) & 0xFF));
            out.append(char(group & 0xFF));
            group = 0;
            count = 0;
        }
    }
    // A short last group: two characters carry one byte, three carry two; a single one carries
    // nothing whole and is dropped.
    if (count == 2) {
        out.append(char((group >> 4) & 0xFF));
    } else if (count == 3) {
        out.append(char((group >> 10) & 0xFF));
        out.append(char((group >> 2) & 0xFF));
    }
    return out;
}

bool Base64::isWellFormed(const QByteArray &text)
{
    int symbols = 0;
    int padding = 0;
    for (const char c : text) {
        if (c == '\r' || c == '\n' || c == ' ' || c == '\t')
            continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        if (sextet(c) < 0 || padding > 0)
            return false;
        ++symbols;
    }
    if (padding > 2)
        return false;
    if (padding > 0)
        return (symbols + padding) % 4 == 0 && symbols % 4 >= 2;
    return symbols % 4 != 1;
}
