// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// Cost of the request interceptor's decision per request: the whole pure part
// of interceptRequest (settings reads, domain lists, network rules, headers,
// HTTPS upgrade) over a file of requests, with filter lists loaded the way the
// browser loads them. Two passes: the first compiles rule patterns on use.
//
//   bench_interceptor REQUESTS LIST...
//
// REQUESTS: one request per line, "url<TAB>type<TAB>first-party url"
// (bench/run_bench.sh builds bench/daten/anfragen.tsv).
#include "bench_hilfe.h"
#include "filter/blocker.h"
#include "filter/interceptor.h"
#include "filter/listen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

struct Anfrage
{
    QUrl url;
    QWebEngineUrlRequestInfo::ResourceType typ;
    QUrl erste_partei;
};

QWebEngineUrlRequestInfo::ResourceType typ_aus_name(const QByteArray &name)
{
    for (const auto &[typ, n] : TYP_NAMEN)
        if (name == n)
            return typ;
    return QWebEngineUrlRequestInfo::ResourceTypeUnknown;
}

void durchlauf(const char *name, const std::vector<Anfrage> &anfragen, const Json &daten, const Blocker &blocker)
{
    const QSet<QString> ausnahmen;
    std::vector<long long> ns;
    ns.reserve(anfragen.size());
    long long geblockt = 0, umgeleitet = 0;
    for (const Anfrage &a : anfragen) {
        const auto s0 = std::chrono::steady_clock::now();
        const Entscheidung e = entscheide(daten, blocker, ausnahmen, a.url, a.typ, a.erste_partei);
        const auto s1 = std::chrono::steady_clock::now();
        ns.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(s1 - s0).count());
        geblockt += e.blocken;
        umgeleitet += e.umleitung.isValid();
    }
    long long summe = 0;
    for (long long n : ns)
        summe += n;
    std::sort(ns.begin(), ns.end());
    auto q = [&](double p) { return ns.empty() ? 0LL : ns[std::min(ns.size() - 1, std::size_t(p * double(ns.size())))]; };
    std::printf("%s: %zu requests, %lld blocked, %lld upgraded; per request mean %.2f us, median %.2f us, "
                "p99 %.2f us, max %.2f us\n",
                name, anfragen.size(), geblockt, umgeleitet, ns.empty() ? 0.0 : double(summe) / double(ns.size()) / 1e3,
                double(q(0.5)) / 1e3, double(q(0.99)) / 1e3, ns.empty() ? 0.0 : double(ns.back()) / 1e3);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: bench_interceptor REQUESTS LIST...\n");
        return 2;
    }

    QTemporaryDir heim;
    const std::optional<Json> aus = eigene_listen(heim, args.mid(1));
    if (!aus)
        return 2;
    Blocker blocker;
    blocker.laden(*aus);
    std::printf("lists: %s\n", qPrintable(blocker.info()));

    const auto zeilen = anfrage_zeilen(args[0]);
    if (!zeilen)
        return 2;
    std::vector<Anfrage> anfragen;
    for (const QList<QByteArray> &teile : *zeilen)
        anfragen.push_back({QUrl(QString::fromUtf8(teile[0])), typ_aus_name(teile.value(1)),
                            QUrl(QString::fromUtf8(teile.value(2)))});

    // Every protection on, as at the "Maximal" level.
    const Json daten = STANDARD_EINSTELLUNGEN();
    durchlauf("first pass", anfragen, daten, blocker);
    durchlauf("second pass", anfragen, daten, blocker);
    return 0;
}
