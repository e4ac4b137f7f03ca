// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// Element hiding in the engine, with real lists:
// 1. the generic-rule work per document: the element-hiding script run into
//    a finished page of 2,000 elements, less the same run into an empty
//    page (which leaves reading the script and its site table), and for
//    comparison one style sheet of every generic rule; and the floor of such
//    work: reading the ids and classes of every element once;
// 2. what compiling the script costs, and the same page parsed with the
//    script in place from document creation: DOMContentLoaded with and
//    without element hiding;
// 3. a page of 100,000 nodes under two generic extended selectors, which
//    then adds and removes 10,000 elements a second for three seconds: the longest
//    gap between the page's own 10 ms timer ticks, with and without element
//    hiding.
//
//   QT_QPA_PLATFORM=offscreen bench_kosmetik_seite easylist.txt [easyprivacy.txt …]

#include "filter/tabellen.h"
#include "page/skript.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

bool laden(QWebEnginePage &seite, const QByteArray &html)
{
    QEventLoop schleife;
    bool ok = false;
    QObject::connect(&seite, &QWebEnginePage::loadFinished, &schleife, [&](bool erfolg) {
        ok = erfolg;
        schleife.quit();
    });
    seite.setHtml(QString::fromUtf8(html), QUrl(QStringLiteral("https://www.beispiel.org/")));
    QTimer::singleShot(60000, &schleife, &QEventLoop::quit);
    schleife.exec();
    return ok;
}

QVariant ausfuehren(QWebEnginePage &seite, const QString &skript, quint32 welt)
{
    QEventLoop schleife;
    QVariant ergebnis;
    seite.runJavaScript(skript, welt, [&](const QVariant &v) {
        ergebnis = v;
        schleife.quit();
    });
    QTimer::singleShot(60000, &schleife, &QEventLoop::quit);
    schleife.exec();
    return ergebnis;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// 2,000 elements of an ordinary page: classes and ids from a pool of names
// of its own, and a few that generic rules name.
QByteArray seite_2000()
{
    QByteArray b = "<!doctype html><html><head><meta charset=utf-8></head><body>";
    const char *treffer[] = {"ad-banner", "adsbox", "sponsored-post", "advert"};
    for (int i = 0; i < 400; ++i) {
        b += "<div class='reihe r" + QByteArray::number(i % 60) + "' id=z" + QByteArray::number(i) + ">";
        for (int j = 0; j < 4; ++j)
            b += "<span class='feld f" + QByteArray::number(j) + " t" + QByteArray::number((i * 7 + j) % 240) +
                 "'>Text</span>";
        b += "</div>";
        if (i % 100 == 0)
            b += QByteArray("<div class=") + treffer[(i / 100) % 4] + ">x</div>";
    }
    return b + "</body></html>";
}

// Made by the page itself: as HTML it would pass the engine's limit for
// pages given as text.
QByteArray seite_gross()
{
    return "<!doctype html><html><head><meta charset=utf-8></head><body><div id=ort></div><script>"
           "var h = [];"
           "for (var i = 0; i < 33400; i++)"
           "  h.push(i % 1000 ? '<div><span>Text</span></div>' : '<div><span class=anzeige>Gesponsert</span></div>');"
           "document.getElementById('ort').innerHTML = h.join('');"
           "window.luecke = 0; var vorher = performance.now();"
           "setInterval(function () { var t = performance.now();"
           "  window.luecke = Math.max(window.luecke, t - vorher); vorher = t; }, 10);"
           "window.sturm = function () { window.luecke = 0; vorher = performance.now(); var n = 0,"
           "  ort = document.getElementById('ort');"
           "  var s = setInterval(function () {"
           "    for (var i = 0; i < 100; i++) { var d = document.createElement('div');"
           "      d.innerHTML = (n++ % 50) ? '<span>neu</span>' : '<span class=anzeige>neu</span>';"
           "      ort.appendChild(d); ort.removeChild(ort.firstChild); }"
           "    if (n >= 30000) { clearInterval(s); window.fertig = true; } }, 10); };"
           "</script></body></html>";
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc < 2) {
        std::fprintf(stderr, "bench_kosmetik_seite LISTE…\n");
        return 1;
    }
    QStringList dateien;
    for (int i = 1; i < argc; ++i)
        dateien << QString::fromLocal8Bit(argv[i]);
    QTemporaryDir ordner;
    const QString erweitert = ordner.filePath(QStringLiteral("erweitert.txt"));
    {
        QFile f(erweitert);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write("#?#div:-abp-has(> span.anzeige)\n#?#span:-abp-contains(Gesponsert)\n");
    }

    const auto tabellen = tabellen_bauen(dateien, 0);
    const QString skript = kosmetik_skript(tabellen->generisch_css, tabellen->kosmetik.tabelle());
    const KosmetikZahlen &z = tabellen->kosmetik_zahlen;
    std::printf("Lists: %lld generic, %lld site, %lld extended, %lld exceptions, %lld page options; "
                "script %.2f MB\n",
                (long long)z.generisch, (long long)z.seiten, (long long)z.erweitert, (long long)z.ausnahmen,
                (long long)z.optionen, skript.size() / 1e6);

    QWebEngineProfile profil;
    QWebEnginePage seite(&profil);
    // Shown: a hidden page gets no animation frames, and extended selectors
    // wait for them.
    QWebEngineView ansicht;
    ansicht.setPage(&seite);
    ansicht.resize(1024, 768);
    ansicht.show();
    const QString gemessen = QStringLiteral("var __t0 = performance.now();\n") + skript +
                             QStringLiteral("\n;performance.now() - __t0");
    const QString alles = QStringLiteral("var __t0 = performance.now(); var b = new CSSStyleSheet(); b.replaceSync(") +
                          json_text(tabellen->generisch_css) +
                          QStringLiteral("); document.adoptedStyleSheets = [b]; document.body.offsetHeight;"
                                         "performance.now() - __t0");
    std::vector<double> leer, voll, ganz;
    const QByteArray html = seite_2000();
    for (int runde = 0; runde < 15; ++runde) {
        laden(seite, "<!doctype html><html><body></body></html>");
        leer.push_back(ausfuehren(seite, gemessen, QWebEngineScript::ApplicationWorld).toDouble());
        laden(seite, html);
        voll.push_back(ausfuehren(seite, gemessen, QWebEngineScript::ApplicationWorld).toDouble());
        laden(seite, html);
        ganz.push_back(ausfuehren(seite, alles, QWebEngineScript::ApplicationWorld).toDouble());
    }
    // The floor of any generic-rule work that looks at the document's own
    // classes and ids: reading them from every element once, nothing looked
    // up, on a fresh document each time (as every document is).
    {
        const QString gang = QStringLiteral(
            "var t0 = performance.now(), n = 0; var a = document.querySelectorAll('[id],[class]');"
            "for (var i = 0; i < a.length; i++) { var id = a[i].getAttribute('id');"
            " var k = a[i].getAttribute('class'); if (id) n += id.length; if (k) n += k.split(' ').length; }"
            " performance.now() - t0");
        std::vector<double> gaenge;
        for (int runde = 0; runde < 15; ++runde) {
            laden(seite, html);
            gaenge.push_back(ausfuehren(seite, gang, QWebEngineScript::ApplicationWorld).toDouble());
        }
        std::printf("Reading the ids and classes of 2,000 elements, nothing looked up: median %.2f ms, best %.2f ms "
                    "(15 fresh documents)\n",
                    median(gaenge), *std::min_element(gaenge.begin(), gaenge.end()));
    }
    std::printf("Script into an empty page: %.2f ms; into 2,000 elements: %.2f ms; generic-rule work per "
                "document: %.2f ms (median of 15). All generic rules as one sheet instead: %.2f ms\n",
                median(leer), median(voll), median(voll) - median(leer), median(ganz));

    // What compiling the script costs a new document: the engine compiles it
    // anew for each (best of 12, each text made unique by a comment).
    {
        laden(seite, "<!doctype html><html><body></body></html>");
        const QString messen =
            QStringLiteral("var q = %1, best = 1e9; for (var i = 0; i < 12; i++) { var t = performance.now();"
                           " new Function(q + '\\n// ' + i); best = Math.min(best, performance.now() - t); } best")
                .arg(json_text(skript));
        std::printf("Compiling the script: %.2f ms\n",
                    ausfuehren(seite, messen, QWebEngineScript::ApplicationWorld).toDouble());
    }

    // The same page parsed with the script in place from document creation,
    // as a user meets it: its DOMContentLoaded against the same page without
    // element hiding. Two views, each with its scripts set once, load in
    // turn: a change of scripts before a load would cost that load as well.
    {
        QWebEnginePage mit_seite(&profil), ohne_seite(&profil);
        QWebEngineView mit_ansicht, ohne_ansicht;
        mit_ansicht.setPage(&mit_seite);
        ohne_ansicht.setPage(&ohne_seite);
        for (QWebEngineView *v : {&mit_ansicht, &ohne_ansicht}) {
            v->resize(1024, 768);
            v->show();
        }
        mit_seite.scripts().insert(
            mache_skript(QStringLiteral("nk_kosmetik"), skript, QWebEngineScript::ApplicationWorld, true));
        const QString dcl = QStringLiteral("performance.getEntriesByType('navigation')[0].domContentLoadedEventStart");
        std::vector<double> mit, ohne;
        for (int runde = 0; runde < 30; ++runde)
            for (const bool an : {runde % 2 == 0, runde % 2 != 0}) {
                QWebEnginePage &s = an ? mit_seite : ohne_seite;
                laden(s, html);
                (an ? mit : ohne).push_back(ausfuehren(s, dcl, 0).toDouble());
            }
        std::printf("2,000 elements parsed: DOMContentLoaded %.2f ms with element hiding, %.2f ms without "
                    "(medians of 30)\n",
                    median(mit), median(ohne));
    }

    // The large, restless page.
    const auto tabellen2 = tabellen_bauen(dateien + QStringList{erweitert}, 0);
    const QString skript2 = kosmetik_skript(tabellen2->generisch_css, tabellen2->kosmetik.tabelle());
    const QByteArray gross = seite_gross();
    for (const bool mit : {false, true}) {
        profil.scripts()->clear();
        if (mit)
            profil.scripts()->insert(mache_skript(QStringLiteral("nk_kosmetik"), skript2,
                                                  QWebEngineScript::ApplicationWorld, true));
        laden(seite, gross);
        QElapsedTimer seit_laden;
        seit_laden.start();
        ausfuehren(seite, QStringLiteral("window.luecke = 0; 1"), 0);
        // Until every match is hidden (34 of each rule), at most 60 s.
        const QString zaehlen = QStringLiteral(
            "Array.prototype.filter.call(document.querySelectorAll('div, span'), function (d) {"
            " return getComputedStyle(d).display === 'none'; }).length");
        int versteckt = 0;
        qint64 bis_versteckt = -1;
        while (seit_laden.elapsed() < 60000) {
            QEventLoop pause;
            QTimer::singleShot(100, &pause, &QEventLoop::quit);
            pause.exec();
            versteckt = ausfuehren(seite, zaehlen, 0).toInt();
            if (!mit || versteckt >= 68) {
                bis_versteckt = seit_laden.elapsed();
                break;
            }
        }
        const double beim_laden = ausfuehren(seite, QStringLiteral("window.luecke"), 0).toDouble();
        ausfuehren(seite, QStringLiteral("window.sturm(); 1"), 0);
        QEventLoop warten;
        QTimer uhr;
        QObject::connect(&uhr, &QTimer::timeout, &warten, [&] {
            if (ausfuehren(seite, QStringLiteral("window.fertig === true"), 0).toBool())
                warten.quit();
        });
        uhr.start(200);
        QTimer::singleShot(120000, &warten, &QEventLoop::quit);
        warten.exec();
        const double im_sturm = ausfuehren(seite, QStringLiteral("window.luecke"), 0).toDouble();
        std::printf("100,000 nodes, %s: %d elements hidden %lld ms after load; longest gap between 10 ms ticks "
                    "%.1f ms meanwhile, %.1f ms while 10,000 elements a second come and go\n",
                    mit ? "element hiding with 2 generic extended selectors" : "no element hiding", versteckt,
                    (long long)bis_versteckt, beim_laden, im_sturm);
    }
    return 0;
}
