// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
// Cost of building the element-hiding script from a CSS text of list size.
// Argument: a CSS file (e.g. written from Blocker::kosmetik_css with real lists);
// without one, a synthetic text of 70 000 selectors with some non-ASCII ones.
#include "page/skript.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString css;
    if (argc > 1) {
        QFile f(QString::fromLocal8Bit(argv[1]));
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        css = QString::fromUtf8(f.readAll());
    } else {
        for (int i = 0; i < 70000; ++i)
            css += QStringLiteral(".anzeige-%1 > a[href*=\"werbung-ü-%1\"]{display:none!important}").arg(i);
    }
    const int runden = 20;
    QElapsedTimer uhr;
    uhr.start();
    qsizetype laenge = 0;
    for (int i = 0; i < runden; ++i) {
        const QWebEngineScript s = mache_skript(QStringLiteral("nk_kosmetik"), kosmetik_skript(css),
                                                QWebEngineScript::ApplicationWorld, false);
        laenge += s.sourceCode().size();
    }
    std::printf("CSS %.1f MB (UTF-16 units: %lld): %.1f ms per script (%lld units)\n", css.size() / 1e6,
                static_cast<long long>(css.size()), uhr.nsecsElapsed() / 1e6 / runden,
                static_cast<long long>(laenge / runden));
    return 0;
}
