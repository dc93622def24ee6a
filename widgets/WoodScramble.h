// The scrambling of the wood archive's picture bytes, shared by the loader and the program that
// writes the archive at build time, so that both always agree.
#pragma once

#include <QByteArray>

namespace hv {

// Data byte j is combined with key byte (j + 1) mod k; applying it twice gives the data back.
inline QByteArray ScrambleBytes(const QByteArray& data, const QByteArray& key)
{
    QByteArray out = data;
    const qsizetype k = key.size();
    if (k == 0)
        return out;
    for (qsizetype j = 0; j < out.size(); ++j)
        out[j] = char(out[j] ^ key[(j + 1) % k]);
    return out;
}

} // namespace hv
