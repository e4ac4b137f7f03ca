// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// Our side of the comparison with a full-syntax reference engine: the lists
// become downloaded catalogue lists (so their exceptions reach the domain
// set, as in the browser), and every request of the request file is decided
// as the request interceptor decides a sub-request, with the domain lists and
// the filter lists on.
//
//   bench_vergleich REQUESTS EASYLIST EASYPRIVACY > ours.tsv
//
// One output line per request: "blocked<TAB>reason<TAB>exception", blocked 0
// or 1, reason D (domain list), R (network rule) or -, exception 1 when a
// list exception applies to the request (whatever the outcome).
#include "bench_hilfe.h"
#include "filter/basis_domain.h"
#include "filter/blocker.h"
#include "filter/interceptor.h"
#include "filter/listen.h"
#include "filter/regel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>

namespace {

QWebEngineUrlRequestInfo::ResourceType engine_typ(const QByteArray &name)
{
    for (const auto &[t, n] : TYP_NAMEN)
        if (name == n)
            return t;
    return QWebEngineUrlRequestInfo::ResourceTypeUnknown;
}

} // namespace

int main(int argc, char **argv)
{
    regex_jit_abschalten();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: bench_vergleich REQUESTS EASYLIST EASYPRIVACY\n");
        return 2;
    }
    QTemporaryDir heim;
    qputenv("HOME", QFile::encodeName(heim.path()));
    QDir().mkpath(LISTEN_ORDNER());
    const char *schluessel[] = {"easylist", "easyprivacy"};
    Json aktiv = Json::object();
    for (const Liste &l : LISTEN)
        aktiv[l.key] = false;
    for (int i = 0; i < 2; ++i) {
        if (!QFile::link(QFileInfo(args[1 + i]).absoluteFilePath(),
                         LISTEN_ORDNER() + QLatin1Char('/') + QLatin1String(schluessel[i]) + QStringLiteral(".txt"))) {
            std::fprintf(stderr, "cannot link %s\n", qPrintable(args[1 + i]));
            return 2;
        }
        aktiv[schluessel[i]] = true;
    }
    Blocker blocker;
    blocker.laden(aktiv);
    std::fprintf(stderr, "%s\n", qUtf8Printable(blocker.info()));

    Json daten = Json::object();
    daten["tracker_blocken"] = true;
    daten["filterlisten_nutzen"] = true;
    const QSet<QString> keine;
    const auto zeilen = anfrage_zeilen(args[0]);
    if (!zeilen)
        return 2;
    for (const QList<QByteArray> &teile : *zeilen) {
        const QUrl url(QString::fromUtf8(teile[0]));
        const QUrl erste(QString::fromUtf8(teile.value(2)));
        const QWebEngineUrlRequestInfo::ResourceType typ = engine_typ(teile.value(1));
        const Entscheidung e = entscheide(daten, blocker, keine, url, typ, erste);
        const QString erste_host = klein(erste.host());
        QString kopie;
        const bool dritt = ist_drittanbieter(klein_ansicht(url.host(), kopie), erste_host);
        const bool ausnahme = blocker.ausnahme_erlaubt(url, typ_name(typ), erste_host, dritt);
        std::printf("%d\t%c\t%d\n", e.blocken ? 1 : 0,
                    e.grund == Blockgrund::Domain ? 'D' : (e.grund == Blockgrund::Regel ? 'R' : '-'), ausnahme ? 1 : 0);
    }
    return 0;
}
