// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/text_hash.h"

#include "filter/speicher.h"

#include <QRandomGenerator>

#include <cstring>
#include <utility>

quint64 text_hash(QStringView text)
{
    static const quint64 saat = QRandomGenerator::system()->generate64();
    quint64 h = saat ^ (quint64(text.size()) * 0x9E3779B97F4A7C15ull);
    const char16_t *p = text.utf16();
    qsizetype n = text.size();
    while (n >= 4) {
        quint64 w;
        std::memcpy(&w, p, sizeof w);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
        p += 4;
        n -= 4;
    }
    quint64 w = 0;
    if (n > 0) // an empty view may have no data at all
        std::memcpy(&w, p, std::size_t(n) * sizeof(char16_t));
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
