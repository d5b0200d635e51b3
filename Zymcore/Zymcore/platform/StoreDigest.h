// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

// What a store keeps beside a large value so that its readers can tell whether the value changed
// without reading it: 24 bytes, XXH3's 128-bit hash of the value's bytes (low half, then high) and
// their length, each as a little-endian 64-bit number. The same in every run and on every machine.
namespace StoreDigest
{
constexpr qsizetype Size = 24;

QByteArray of(QByteArrayView bytes);
} // namespace StoreDigest
