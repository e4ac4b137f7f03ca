// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/lesen.h"

#include "filter/speicher.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <utility>

namespace {

bool folge(unsigned char b) { return (b & 0xC0) == 0x80; }

} // namespace

void utf8_ohne_fehler_in(QByteArrayView bytes, QString &ziel)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    // Never more UTF-16 units than bytes; the buffer keeps its capacity.
    ziel.resize(n);
    char16_t *o = reinterpret_cast<char16_t *>(ziel.data());
    char16_t *const o_anfang = o;
    qsizetype i = 0;
    while (i < n) {
        // Lists are almost all ASCII: sixteen bytes at a time while they are.
#ifdef __SSE2__
        while (i + 16 <= n) {
            const __m128i b16 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            if (_mm_movemask_epi8(b16))
                break;
            const __m128i null = _mm_setzero_si128();
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o), _mm_unpacklo_epi8(b16, null));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o + 8), _mm_unpackhi_epi8(b16, null));
            o += 16;
            i += 16;
        }
#endif
        if (i == n)
            break;
        const unsigned char b = p[i];
        if (b < 0x80) {
            *o++ = b;
            ++i;
            continue;
        }
        // Length and the allowed range of the second byte; the ranges exclude
        // overlong forms, surrogates and code points above U+10FFFF.
        int laenge = 0;
        unsigned char min2 = 0x80, max2 = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            laenge = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            laenge = 3;
            if (b == 0xE0)
                min2 = 0xA0;
            else if (b == 0xED)
                max2 = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            laenge = 4;
            if (b == 0xF0)
                min2 = 0x90;
            else if (b == 0xF4)
                max2 = 0x8F;
        }
        bool gut = laenge > 0 && i + laenge <= n && p[i + 1] >= min2 && p[i + 1] <= max2;
        for (int j = 2; gut && j < laenge; ++j)
            gut = folge(p[i + j]);
        if (!gut) {
            // Drop this byte only; the next one may start a valid sequence.
            ++i;
            continue;
        }
        char32_t cp = b & (0x7F >> laenge);
        for (int j = 1; j < laenge; ++j)
            cp = (cp << 6) | (p[i + j] & 0x3F);
        i += laenge;
        if (cp >= 0x10000) {
            *o++ = QChar::highSurrogate(cp);
            *o++ = QChar::lowSurrogate(cp);
        } else {
            *o++ = char16_t(cp);
        }
    }
    ziel.truncate(o - o_anfang);
}

QString utf8_ohne_fehler(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QString aus;
    utf8_ohne_fehler_in(bytes, aus);
    return aus;
}

void zeilen_durchgehen(QStringView text, const std::function<void(QStringView)> &zeile)
{
    const QChar *d = text.data();
    const qsizetype n = text.size();
    qsizetype anfang = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = d[i].unicode();
        if (c != '\n' && c != '\r')
            continue;
        zeile(text.sliced(anfang, i - anfang));
        if (c == '\r' && i + 1 < n && d[i + 1] == QLatin1Char('\n'))
            ++i;
        anfang = i + 1;
    }
    if (anfang < n)
        zeile(text.sliced(anfang));
}

void byte_zeilen_durchgehen(QByteArrayView bytes, const std::function<void(QStringView)> &zeile, bool dateianfang)
{
    if (dateianfang && bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // Line breaks are single ASCII bytes that never occur inside a multi-byte
    // sequence, so splitting before decoding gives the same lines as decoding
    // the whole text first, without a text copy of the whole file.
    QString puffer;
    const char *d = bytes.data();
    const qsizetype n = bytes.size();
    // The next LF and the next CR, each found by memchr and looked for again
    // only once passed: two quick scans over the text instead of a test per byte.
    const auto naechstes = [&](char c, qsizetype ab) {
        const void *t = ab < n ? std::memchr(d + ab, c, std::size_t(n - ab)) : nullptr;
        return t ? static_cast<const char *>(t) - d : n;
    };
    qsizetype lf = -1, cr = -1;
    qsizetype anfang = 0;
    while (anfang < n) {
        if (lf < anfang)
            lf = naechstes('\n', anfang);
        if (cr < anfang)
            cr = naechstes('\r', anfang);
        qsizetype i = std::min(lf, cr);
        utf8_ohne_fehler_in(bytes.sliced(anfang, i - anfang), puffer);
        if (i < n || !puffer.isEmpty())
            zeile(puffer);
        if (i + 1 < n && d[i] == '\r' && d[i + 1] == '\n')
            ++i;
        anfang = i + 1;
    }
}

Dateiinhalt::~Dateiinhalt() { speicher_freigeben(_daten, std::size_t(_kapazitaet)); }

Dateiinhalt::Dateiinhalt(Dateiinhalt &&anderes) noexcept
    : _daten(std::exchange(anderes._daten, nullptr)), _groesse(std::exchange(anderes._groesse, 0)),
      _kapazitaet(std::exchange(anderes._kapazitaet, 0))
{
}

Dateiinhalt &Dateiinhalt::operator=(Dateiinhalt &&anderes) noexcept
{
    if (this != &anderes) {
        speicher_freigeben(_daten, std::size_t(_kapazitaet));
        _daten = std::exchange(anderes._daten, nullptr);
        _groesse = std::exchange(anderes._groesse, 0);
        _kapazitaet = std::exchange(anderes._kapazitaet, 0);
    }
    return *this;
}

void Dateiinhalt::platz(qsizetype mindestens)
{
    if (mindestens <= _kapazitaet)
        return;
    // From half a megabyte on, whole huge pages: a handful of page faults
    // instead of hundreds.
    constexpr qsizetype GROSS = qsizetype(2) << 20;
    qsizetype neu = qMax(mindestens, _kapazitaet * 2);
    if (neu >= GROSS / 4)
        neu = (neu + GROSS - 1) / GROSS * GROSS;
    auto *daten = static_cast<char *>(speicher_holen(std::size_t(neu)));
    if (_groesse > 0)
        std::memcpy(daten, _daten, std::size_t(_groesse));
    speicher_freigeben(_daten, std::size_t(_kapazitaet));
    _daten = daten;
    _kapazitaet = neu;
}

bool datei_lesen(const QString &pfad, Dateiinhalt &inhalt, QString &fehler)
{
    // POSIX calls, so that the message is the system's own (a folder named
    // "x.txt" opens, then fails to read with "Is a directory").
    const QByteArray name = QFile::encodeName(pfad);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    int fehlernummer = 0;
    inhalt = Dateiinhalt();
    if (fd < 0) {
        fehlernummer = errno;
    } else {
        struct stat st{};
        // One byte more than the size, so that the end shows without growing.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
            inhalt.platz(qsizetype(st.st_size) + 1);
        while (true) {
            if (inhalt._groesse == inhalt._kapazitaet)
                inhalt.platz(qMax<qsizetype>(inhalt._kapazitaet * 2, 1 << 16));
            const ssize_t n = ::read(fd, inhalt._daten + inhalt._groesse,
                                     std::size_t(inhalt._kapazitaet - inhalt._groesse));
            if (n > 0) {
                inhalt._groesse += n;
            } else if (n == 0) {
                break;
            } else if (errno != EINTR) {
                fehlernummer = errno;
                break;
            }
        }
        ::close(fd);
    }
    if (fehlernummer != 0) {
        fehler = QString::fromLocal8Bit(std::strerror(fehlernummer));
        return false;
    }
    return true;
}
