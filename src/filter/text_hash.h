// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QStringView>
#include <QtGlobal>

// A fast 64-bit hash of a text for the filter tables, which hash every
// suffix of every request host: four UTF-16 units per multiplication.
// Seeded per process, so a list cannot be made to collide on purpose.
quint64 text_hash(QStringView text);

// A small bit filter in front of a hash table: most suffixes of a request
// host are in no table, and the filter (a few dozen kilobytes, which stay in
// the processor cache) says so without touching the table itself. It may
// answer "perhaps" for a key that is absent, never "no" for one that is there.
class Vorfilter
{
public:
    Vorfilter() = default;
    ~Vorfilter();
    Vorfilter(const Vorfilter &) = delete;
    Vorfilter &operator=(const Vorfilter &) = delete;
    Vorfilter(Vorfilter &&anderes) noexcept;
    Vorfilter &operator=(Vorfilter &&anderes) noexcept;

    // Empties the filter and sizes it for about `schluessel` keys.
    void neu(qsizetype schluessel);
    void eintragen(quint64 hash)
    {
        if (_maske >= 0)
            _woerter[qsizetype(hash >> 40) & _maske] |= bits(hash);
    }
    bool vielleicht(quint64 hash) const
    {
        if (_maske < 0)
            return true;
        const quint64 b = bits(hash);
        return (_woerter[qsizetype(hash >> 40) & _maske] & b) == b;
    }

private:
    // Two bits in one word: one memory access per question.
    static quint64 bits(quint64 hash) { return (quint64(1) << (hash & 63)) | (quint64(1) << ((hash >> 6) & 63)); }
    quint64 *_woerter = nullptr;
    qsizetype _maske = -1;
};
