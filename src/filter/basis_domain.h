// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QString>
#include <QStringView>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// The registrable part of a host name, by a small rule: three labels when the
// last one has two characters and the one before is co/com/org/net/gov/ac/edu
// ("example.co.uk"), otherwise the last two labels.
QString basis_domain(const QString &host);

// A request is third-party when it has a first-party host whose base domain
// differs from the request host's.
bool ist_drittanbieter(QStringView host_klein, QStringView erste_partei);

// Whether `text` needs lower-casing at all (an ASCII capital or anything
// beyond ASCII). Host names from the URL class and list lines almost never
// do, and then no lower-cased copy is made.
inline bool hat_grossbuchstaben(QStringView text)
{
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
#ifdef __SSE2__
    // Every request asks this of its host two or three times: eight
    // characters per step. Compared as signed numbers, characters from
    // U+8000 on are negative.
    const __m128i null = _mm_setzero_si128();
    const __m128i ascii_ende = _mm_set1_epi16(0x7F);
    const __m128i vor_a = _mm_set1_epi16('A' - 1);
    const __m128i nach_z = _mm_set1_epi16('Z' + 1);
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const __m128i jenseits = _mm_or_si128(_mm_cmpgt_epi16(v, ascii_ende), _mm_cmplt_epi16(v, null));
        const __m128i gross = _mm_and_si128(_mm_cmpgt_epi16(v, vor_a), _mm_cmplt_epi16(v, nach_z));
        if (_mm_movemask_epi8(_mm_or_si128(jenseits, gross)))
            return true;
    }
#endif
    for (; i < n; ++i)
        if (p[i] >= 0x80 || (p[i] >= u'A' && p[i] <= u'Z'))
            return true;
    return false;
}

// `host` in lower case, sharing the text when it already is.
inline QString klein(const QString &host) { return hat_grossbuchstaben(host) ? host.toLower() : host; }

// `host` in lower case as a view: of `host` itself when it already is, else
// of `kopie`, which then holds the lower-cased text.
inline QStringView klein_ansicht(const QString &host, QString &kopie)
{
    if (!hat_grossbuchstaben(host))
        return host;
    kopie = host.toLower();
    return kopie;
}
