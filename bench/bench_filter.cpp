// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// Loads filter lists into a Blocker the way the browser does and decides a
// file of requests the way the request interceptor does for sub-requests
// (domain lists first, then network rules), timing each decision.
//
//   bench_filter [--decisions FILE] [--repeat N] REQUESTS LIST...
//
// REQUESTS: one request per line, "url<TAB>type<TAB>first-party url".
// --repeat N: before the measured pass, N further passes over the same
// requests on the same tables; the best of their medians and totals is
// printed too. On a shared machine one pass's median swings with whatever
// else runs; the best of many warm passes is steadier for comparing builds.
#include "bench_hilfe.h"
#include "filter/basis_domain.h"
#include "filter/blocker.h"
#include "filter/listen.h"
#include "filter/regel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

struct Anfrage
{
    QUrl url;
    QString typ;
    QUrl erste_partei;
    // The texts the engine is asked with, as the interceptor derives them.
    QString url_text;
    QString host;
    QString erste;
};

struct Messung
{
    std::vector<long long> ns;
    std::vector<char> art;
    long long geblockt = 0;

    long long quantil(double q) const
    {
        std::vector<long long> s = ns;
        std::sort(s.begin(), s.end());
        return s.empty() ? 0LL : s[std::min(s.size() - 1, std::size_t(q * double(s.size())))];
    }
    double summe_ms() const
    {
        long long summe = 0;
        for (long long n : ns)
            summe += n;
        return double(summe) / 1e6;
    }
};

// Times `entscheiden` (which returns 'D', 'R' or '-') once per request, in file order.
// The interceptor is handed each request fresh from the engine, so its data
// sits in the processor cache; here it was made long before. Reading it once
// before the clock starts keeps those misses out of the figures (the tables
// are not warmed: their misses count).
std::size_t anfassen(const Anfrage &a)
{
    std::size_t summe = std::size_t(a.url.port()) + std::size_t(a.erste_partei.port());
    for (const QString *t : {&a.url_text, &a.host, &a.erste, &a.typ})
        for (QChar c : *t)
            summe += c.unicode();
    return summe;
}

template <typename F>
Messung messen(const std::vector<Anfrage> &anfragen, F &&entscheiden)
{
    Messung m;
    m.ns.reserve(anfragen.size());
    m.art.reserve(anfragen.size());
    volatile std::size_t senke = 0;
    for (const Anfrage &a : anfragen) {
        senke = senke + anfassen(a);
        const auto s0 = std::chrono::steady_clock::now();
        const char ergebnis = entscheiden(a);
        const auto s1 = std::chrono::steady_clock::now();
        m.ns.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(s1 - s0).count());
        m.art.push_back(ergebnis);
        m.geblockt += ergebnis != '-';
    }
    return m;
}

QString typ_name(const QString &roh)
{
    for (std::string_view t : TYPEN)
        if (roh == QLatin1StringView(t.data(), qsizetype(t.size())))
            return roh;
    return QStringLiteral("other");
}

// Resident memory of the process in bytes, after handing free heap memory
// back, so that what the load freed again does not count.
std::size_t resident()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> felder = statm.readAll().split(' ');
    return std::size_t(felder.value(1).toULongLong()) * std::size_t(sysconf(_SC_PAGESIZE));
}

} // namespace

int main(int argc, char **argv)
{
    regex_jit_abschalten(); // as the browser does
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString entscheidungen_datei;
    int wiederholen = 0;
    while (args.size() >= 2 && args[0].startsWith(QLatin1String("--"))) {
        if (args[0] == QLatin1String("--decisions"))
            entscheidungen_datei = args[1];
        else if (args[0] == QLatin1String("--repeat"))
            wiederholen = qMax(0, args[1].toInt());
        else
            break;
        args = args.mid(2);
    }
    if (args.size() < 1) {
        std::fprintf(stderr, "usage: bench_filter [--decisions FILE] [--repeat N] REQUESTS LIST...\n");
        return 2;
    }

    // The lists become the user's own list files, in the given order, in a
    // private home; the catalogue lists are switched off.
    QTemporaryDir heim;
    const std::optional<Json> aus = eigene_listen(heim, args.mid(1));
    if (!aus)
        return 2;

    Blocker blocker;
    const std::size_t vorher = resident();
    timespec c0{}, c1{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
    const auto t0 = std::chrono::steady_clock::now();
    blocker.laden(*aus);
    const auto t1 = std::chrono::steady_clock::now();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
    const double load_cpu_ms = double(c1.tv_sec - c0.tv_sec) * 1e3 + double(c1.tv_nsec - c0.tv_nsec) / 1e6;
    const std::size_t tabellen_bytes = resident() - vorher;

    const auto zeilen = anfrage_zeilen(args[0]);
    if (!zeilen)
        return 2;
    std::vector<Anfrage> anfragen;
    for (const QList<QByteArray> &teile : *zeilen) {
        Anfrage a{QUrl(QString::fromUtf8(teile[0])), typ_name(QString::fromUtf8(teile.value(1))),
                  QUrl(QString::fromUtf8(teile.value(2))), {}, {}, {}};
        a.url_text = a.url.toString();
        a.host = a.url.host();
        a.erste = klein(a.erste_partei.host());
        anfragen.push_back(std::move(a));
    }

    // The engine's decision for a request given as its texts (URL text, host,
    // type name, first-party host): the domain lists, then the third-party
    // flag and the network rules. This is the filter engine's own cost,
    // first-use pattern compilation included.
    const auto entscheiden = [&](const Anfrage &a) {
        if (blocker.ist_geblockt(a.host))
            return 'D';
        if (blocker.hat_regeln()) {
            QString kopie;
            const bool dritt = ist_drittanbieter(klein_ansicht(a.host, kopie), a.erste);
            if (blocker.regel_blockt(a.url_text, a.host, a.typ, a.erste, dritt))
                return 'R';
        }
        return '-';
    };
    long long bester_median = -1;
    double beste_summe = -1;
    for (int i = 0; i < wiederholen; ++i) {
        const Messung m = messen(anfragen, entscheiden);
        if (bester_median < 0 || m.quantil(0.5) < bester_median)
            bester_median = m.quantil(0.5);
        if (beste_summe < 0 || m.summe_ms() < beste_summe)
            beste_summe = m.summe_ms();
    }
    const Messung engine = messen(anfragen, entscheiden);

    // The whole path of the request interceptor once it holds the engine's
    // QUrl values: host(), the first-party host, and the URL text made only
    // when a rule is filed under the host. Measured on freshly loaded tables,
    // so first-use compilation counts here as well.
    Blocker zweiter;
    zweiter.laden(*aus);
    const Messung weg = messen(anfragen, [&](const Anfrage &a) {
        const QString host = a.url.host();
        if (zweiter.ist_geblockt(host))
            return 'D';
        if (zweiter.hat_regeln()) {
            const QString erste = klein(a.erste_partei.host());
            QString kopie;
            const bool dritt = ist_drittanbieter(klein_ansicht(host, kopie), erste);
            if (zweiter.regel_blockt(a.url, host, a.typ, erste, dritt))
                return 'R';
        }
        return '-';
    });
    if (weg.art != engine.art) {
        std::fprintf(stderr, "the two paths decided differently\n");
        return 1;
    }

    // The floor of any decision that reads the whole address, as rules on
    // paths need: cutting it into runs of letters and digits and testing one
    // bit per run, with no rule asked. Written here, not taken from the
    // engine, so that it measures the same in every build. Warm, best median
    // of as many passes as above (at least one). Beside it, the clock's own
    // cost: a pass that decides nothing.
    static constexpr auto WORT = [] {
        std::array<quint8, 128> k{};
        for (int c = '0'; c <= '9'; ++c)
            k[std::size_t(c)] = quint8(c);
        for (int c = 'a'; c <= 'z'; ++c)
            k[std::size_t(c)] = quint8(c);
        for (int c = 'A'; c <= 'Z'; ++c)
            k[std::size_t(c)] = quint8(c + 32);
        return k;
    }();
    const auto zeichen = [](char16_t c) -> quint8 { return c < 128 ? WORT[c] : 0; };
    std::vector<quint64> bits(1024, 0);
    long long schnitt_median = -1, leer_median = -1;
    for (int i = 0; i < qMax(1, wiederholen); ++i) {
        const Messung leer = messen(anfragen, [](const Anfrage &) { return '-'; });
        if (leer_median < 0 || leer.quantil(0.5) < leer_median)
            leer_median = leer.quantil(0.5);
        const Messung m = messen(anfragen, [&](const Anfrage &a) {
            const auto *p = reinterpret_cast<const char16_t *>(a.url_text.utf16());
            const qsizetype n = a.url_text.size();
            int treffer = 0;
            for (qsizetype j = 0; j < n;) {
                if (!zeichen(p[j])) {
                    ++j;
                    continue;
                }
                const qsizetype anfang = j;
                quint64 gepackt = 0;
                for (quint8 k; j < n && (k = zeichen(p[j])) != 0; ++j)
                    if (j - anfang < 8)
                        gepackt = (gepackt << 8) | k;
                quint64 fp = (gepackt ^ (quint64(j - anfang) << 56)) * 0x9E3779B97F4A7C15ull;
                fp ^= fp >> 29;
                treffer += int((bits[(fp >> 6) & 1023] >> (fp & 63)) & 1u);
            }
            return treffer ? 'R' : '-';
        });
        if (schnitt_median < 0 || m.quantil(0.5) < schnitt_median)
            schnitt_median = m.quantil(0.5);
    }

    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);

    std::printf("%s\n", qUtf8Printable(blocker.info()));
    std::printf("load_ms: %.1f\n", std::chrono::duration<double, std::milli>(t1 - t0).count());
    std::printf("requests: %zu\n", anfragen.size());
    std::printf("blocked: %lld\n", engine.geblockt);
    std::printf("match_median_ns: %lld\n", engine.quantil(0.5));
    std::printf("match_p99_ns: %lld\n", engine.quantil(0.99));
    std::printf("match_total_ms: %.2f\n", engine.summe_ms());
    std::printf("peak_rss_kb: %ld\n", ru.ru_maxrss);
    // Beyond the fixed lines: CPU time of the load on all threads,
    // the resident memory the published tables add, and the interceptor's
    // whole path.
    std::printf("load_cpu_ms: %.1f\n", load_cpu_ms);
    std::printf("table_kb: %zu\n", tabellen_bytes / 1024);
    std::printf("interceptor_median_ns: %lld\n", weg.quantil(0.5));
    std::printf("interceptor_p99_ns: %lld\n", weg.quantil(0.99));
    std::printf("interceptor_total_ms: %.2f\n", weg.summe_ms());
    std::printf("token_walk_median_ns: %lld\n", schnitt_median);
    std::printf("clock_median_ns: %lld\n", leer_median);
    if (wiederholen > 0) {
        std::printf("repeat_best_median_ns: %lld\n", bester_median);
        std::printf("repeat_best_total_ms: %.2f\n", beste_summe);
    }

    if (!entscheidungen_datei.isEmpty()) {
        QFile d(entscheidungen_datei);
        if (!d.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(entscheidungen_datei));
            return 2;
        }
        for (char c : engine.art)
            d.write(c == '-' ? "0\t-\n" : (c == 'D' ? "1\tD\n" : "1\tR\n"));
    }
    return 0;
}
