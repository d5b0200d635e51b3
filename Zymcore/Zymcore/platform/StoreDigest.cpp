// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StoreDigest.h"

#include <QtEndian>

#include <xxhash.h>

// Hashes the bytes once, then writes three eight-byte words at offsets 0, 8 and 16, which together
// overwrite the whole uninitialised buffer.
QByteArray StoreDigest::of(QByteArrayView bytes)
{
    const XXH128_hash_t hash = XXH3_128bits(bytes.data(), size_t(bytes.size()));
    QByteArray digest(Size, Qt::Uninitialized);
    char *out = digest.data();
    qToLittleEndian<quint64>(hash.low64, out);
    qToLittleEndian<quint64>(hash.high64, out + 8);
    qToLittleEndian<quint64>(quint64(bytes.size()), out + 16);
    return digest;
}
