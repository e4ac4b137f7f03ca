// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// Loads filter lists into a Blocker the way the browser does and decides a
// file of requests the way the request interceptor does for sub-requests
// (domain lists first, then network rules), timing each decision.
//
//   bench_filter [--decisions FILE] REQUESTS LIST...
//
// REQUESTS: one request per line, "url<TAB>type<TAB>first-party url".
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
#include <chrono>
#include <ctime>
#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>
#include <vector>

namespace {

struct Anfrage
{
    QUrl url;
    QString typ;
    QUrl erste_partei;
};

QString typ_name(const QString &roh)
{
    for (std::string_view t : TYPEN)
        if (roh == QLatin1StringView(t.data(), qsizetype(t.size())))
            return roh;
    return QStringLiteral("other");
}

std::size_t belegt() { return mallinfo2().uordblks; }

} // namespace

int main(int argc, char **argv)
{
    regex_jit_abschalten(); // as the browser does
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString entscheidungen_datei;
    if (args.size() >= 2 && args[0] == QLatin1String("--decisions")) {
        entscheidungen_datei = args[1];
        args = args.mid(2);
    }
    if (args.size() < 1) {
        std::fprintf(stderr, "usage: bench_filter [--decisions FILE] REQUESTS LIST...\n");
        return 2;
    }

    // The lists become the user's own list files, in the given order, in a
    // private home; the catalogue lists are switched off.
    QTemporaryDir heim;
    qputenv("HOME", QFile::encodeName(heim.path()));
    QDir().mkpath(BLOCK_ORDNER());
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString ziel = BLOCK_ORDNER() + QStringLiteral("/%1.txt").arg(i, 4, 10, QLatin1Char('0'));
        if (!QFile::link(QFileInfo(args[i]).absoluteFilePath(), ziel)) {
            std::fprintf(stderr, "cannot link %s\n", qPrintable(args[i]));
            return 2;
        }
    }
    Json aus = Json::object();
    for (const Liste &l : LISTEN)
        aus[l.key] = false;

    Blocker blocker;
    const std::size_t vorher = belegt();
    timespec c0{}, c1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
    const auto t0 = std::chrono::steady_clock::now();
    blocker.laden(aus);
    const auto t1 = std::chrono::steady_clock::now();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
    const double load_cpu_ms = double(c1.tv_sec - c0.tv_sec) * 1e3 + double(c1.tv_nsec - c0.tv_nsec) / 1e6;
    const std::size_t tabellen_bytes = belegt() - vorher;

    std::vector<Anfrage> anfragen;
    QFile f(args[0]);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args[0]));
        return 2;
    }
    while (!f.atEnd()) {
        const QList<QByteArray> teile = f.readLine().trimmed().split('\t');
        if (teile.isEmpty() || teile[0].isEmpty())
            continue;
        anfragen.push_back({QUrl(QString::fromUtf8(teile[0])), typ_name(QString::fromUtf8(teile.value(1))),
                            QUrl(QString::fromUtf8(teile.value(2)))});
    }

    // Timed per request: exactly what the interceptor does once it holds the
    // engine's QUrl values (host, lower-casing, base domains, URL text, lookups).
    std::vector<long long> ns;
    ns.reserve(anfragen.size());
    std::vector<char> art(anfragen.size(), '-');
    long long geblockt = 0;
    for (std::size_t i = 0; i < anfragen.size(); ++i) {
        const Anfrage &a = anfragen[i];
        const auto s0 = std::chrono::steady_clock::now();
        const QString host = a.url.host();
        char ergebnis = '-';
        if (blocker.ist_geblockt(host)) {
            ergebnis = 'D';
        } else if (blocker.hat_regeln()) {
            const QString erste = a.erste_partei.host().toLower();
            const bool dritt = ist_drittanbieter(host.toLower(), erste);
            if (blocker.regel_blockt(a.url.toString(), host, a.typ, erste, dritt))
                ergebnis = 'R';
        }
        const auto s1 = std::chrono::steady_clock::now();
        ns.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(s1 - s0).count());
        art[i] = ergebnis;
        geblockt += ergebnis != '-';
    }

    long long summe = 0;
    for (long long n : ns)
        summe += n;
    std::vector<long long> sortiert = ns;
    std::sort(sortiert.begin(), sortiert.end());
    auto quantil = [&](double q) {
        return sortiert.empty() ? 0LL : sortiert[std::min(sortiert.size() - 1, std::size_t(q * double(sortiert.size())))];
    };
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);

    std::printf("%s\n", qUtf8Printable(blocker.info()));
    std::printf("load_ms: %.1f\n", std::chrono::duration<double, std::milli>(t1 - t0).count());
    std::printf("requests: %zu\n", anfragen.size());
    std::printf("blocked: %lld\n", geblockt);
    std::printf("match_median_ns: %lld\n", quantil(0.5));
    std::printf("match_p99_ns: %lld\n", quantil(0.99));
    std::printf("match_total_ms: %.2f\n", double(summe) / 1e6);
    std::printf("peak_rss_kb: %ld\n", ru.ru_maxrss);
    // Beyond the fixed lines: CPU time of the load (robust on a busy machine)
    // and the heap the published tables occupy.
    std::printf("load_cpu_ms: %.1f\n", load_cpu_ms);
    std::printf("table_kb: %zu\n", tabellen_bytes / 1024);

    if (!entscheidungen_datei.isEmpty()) {
        QFile d(entscheidungen_datei);
        if (!d.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(entscheidungen_datei));
            return 2;
        }
        for (char c : art)
            d.write(c == '-' ? "0\t-\n" : (c == 'D' ? "1\tD\n" : "1\tR\n"));
    }
    return 0;
}
