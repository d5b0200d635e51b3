// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Small text helpers every layer uses: record identities, the stored yes/no flag, case-insensitive
// search, the letter-pair similarity behind every closest-name match, the trailing "+" of style
// values, and HTML and XML text for pages and the BeerXML writer.
namespace NSStringExtensions
{

// A new record identity: a random version 4 UUID, 36 characters, upper-case hexadecimal.
QString uuid();
// A stored flag ("1"/"0"): yes when the text's leading number (C locale) is above 0.2.
bool boolFromString(const QString &text);
bool isEqualTo(const QString &text, const QString &other);
// Case-insensitive; no for a null or empty needle.
bool containsSubstring(const QString &text, const QString &needle);
QString stringByAppendingColon(const QString &text);
// Fills a localized format's "%@", "%ld" and "%d" markers with the arguments, in order ("%%" is
// one "%"); a marker beyond the arguments gives nothing.
QString stringWithFormat(const QString &localizedFormat, const QStringList &arguments);
bool isLastCharacterPlusSign(const QString &text);
QString stringWithLastCharacterRemoved(const QString &text);
QString stringWithTrailingPlusSignRemovedIfPresent(const QString &text);
// Letter-pair similarity from 0 to 1: 2 x common pairs / all pairs, over the upper-cased words;
// 0 when neither text has a pair. Callers treat a result above 0.99 as the same name.
double similarityWithString(const QString &text, const QString &other);
// Line feeds become "&nbsp;<br>".
// Only the tests call this so far: no window, import or exchange uses it yet.
QString stringFormattedForHTML(const QString &text);
// "&" first, then "<", ">", "'" and the double quote, as entities.
QString encodeForXML(const QString &text);
// MD5 of the UTF-8 bytes, 32 upper-case hexadecimal digits.
// Only the tests call this so far: no window, import or exchange uses it yet.
QString md5HexHash(const QString &text);

// Appends a line feed and n tabs (none when n is 0 or less).
void indentXMLBy(QString &xml, int indentation);
// indentXMLBy(n), then "<key>" + encodeForXML(value) + "</key>" on one line; the key is not escaped.
void xmlAppendKey(QString &xml, const QString &key, const QString &value, int indentation);

} // namespace NSStringExtensions
