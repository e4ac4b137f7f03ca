// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/text_hash.h"

#include "filter/speicher.h"

#include <QRandomGenerator>

#include <cstring>
#include <utility>

namespace {

quint64 lesen8(const char16_t *p)
{
    quint64 w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

} // namespace

quint64 text_hash(QStringView text)
{
    static const quint64 saat = QRandomGenerator::system()->generate64();
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    quint64 h = saat ^ (quint64(n) * 0x9E3779B97F4A7C15ull);
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        h = (h ^ lesen8(p + i)) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    // The rest: the last four units, overlapping those before (the length is
    // already in the hash), or the few units of a shorter text. No call to
    // memcpy with a variable length.
    quint64 w = 0;
    if (i < n) {
        if (n >= 4) {
            w = lesen8(p + n - 4);
        } else {
            for (qsizetype j = 0; j < n; ++j)
                w |= quint64(p[j]) << (16 * j);
        }
    }
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 29);
}

Vorfilter::~Vorfilter() { speicher_freigeben(_woerter, std::size_t(_maske + 1) * sizeof(quint64)); }

Vorfilter::Vorfilter(Vorfilter &&anderes) noexcept
    : _woerter(std::exchange(anderes._woerter, nullptr)), _maske(std::exchange(anderes._maske, -1))
{
}

Vorfilter &Vorfilter::operator=(Vorfilter &&anderes) noexcept
{
    if (this != &anderes) {
        speicher_freigeben(_woerter, std::size_t(_maske + 1) * sizeof(quint64));
        _woerter = std::exchange(anderes._woerter, nullptr);
        _maske = std::exchange(anderes._maske, -1);
    }
    return *this;
}

void Vorfilter::neu(qsizetype schluessel)
{
    // About 16 bits per key: with two bits set per key, roughly one absent
    // key in forty gets through.
    qsizetype woerter = 1;
    while (woerter * 64 < schluessel * 16)
        woerter *= 2;
    speicher_freigeben(_woerter, std::size_t(_maske + 1) * sizeof(quint64));
    _woerter = nullptr;
    _maske = -1;
    _woerter = static_cast<quint64 *>(speicher_holen(std::size_t(woerter) * sizeof(quint64)));
    _maske = woerter - 1;
}
