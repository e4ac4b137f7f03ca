// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// What the fingerprint script costs a page load. Serves one page from a
// loopback socket and loads it alternately with and without the script;
// reports time to DOMContentLoaded (navigation timing of the page) and the
// run time of the script itself; with frames, also what reading the frame
// count costs the page.
//
//   QT_QPA_PLATFORM=offscreen [QTWEBENGINE_DISABLE_SANDBOX=1 as root] bench_fingerabdruck [runs [sections [frames]]]
// sections: a bit mask, hardware 1, screen 2, canvas 4, audio 8, WebGL 16, no WebGL 32,
// language 64 (default 127); frames: how many frames of another site the page
// embeds in its HTML, as ads do (default 0).

#include "page/fingerabdruck.h"
#include "app/sitzungs_schluessel.h"

#include <QApplication>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <algorithm>
#include <cstdio>

namespace {

QByteArray seite(int rahmen, quint16 port)
{
    QByteArray body = "<!doctype html><html><head><meta charset=\"utf-8\"><title>Messung</title></head><body>";
    for (int i = 0; i < 300; ++i) {
        body += "<p>Absatz " + QByteArray::number(i) + " <a href=\"#x\">Verweis</a></p>";
        // "localhost" is another site than the page's 127.0.0.1.
        if (i % 50 == 10 && rahmen-- > 0)
            body += "<iframe src=\"http://localhost:" + QByteArray::number(port) + "/anzeige\" width=300 height=250></iframe>";
    }
    body += "<script>var s = 0; for (var i = 0; i < 10000; i++) s += i;</script></body></html>";
    return body;
}

QVariant js(QWebEnginePage &p, const QString &code)
{
    QVariant ergebnis;
    QEventLoop schleife;
    p.runJavaScript(code, [&](const QVariant &v) {
        ergebnis = v;
        schleife.quit();
    });
    QTimer::singleShot(10000, &schleife, &QEventLoop::quit);
    schleife.exec();
    return ergebnis;
}

bool laden(QWebEnginePage &p, const QUrl &url)
{
    bool ok = false;
    QEventLoop schleife;
    const auto verbindung = QObject::connect(&p, &QWebEnginePage::loadFinished, &schleife, [&](bool erfolg) {
        ok = erfolg;
        schleife.quit();
    });
    QTimer::singleShot(20000, &schleife, &QEventLoop::quit);
    p.load(url);
    schleife.exec();
    QObject::disconnect(verbindung);
    return ok;
}

void skript(QWebEnginePage &p, const QString &text)
{
    QWebEngineScriptCollection &sammlung = p.scripts();
    for (const QWebEngineScript &alt : sammlung.find(QStringLiteral("nk_fp")))
        sammlung.remove(alt);
    if (text.isEmpty())
        return;
    QWebEngineScript s;
    s.setName(QStringLiteral("nk_fp"));
    s.setSourceCode(text);
    s.setInjectionPoint(QWebEngineScript::DocumentCreation);
    s.setWorldId(QWebEngineScript::MainWorld);
    s.setRunsOnSubFrames(true);
    sammlung.insert(s);
}

double median(QList<double> werte)
{
    std::sort(werte.begin(), werte.end());
    return werte.isEmpty() ? 0.0 : werte[werte.size() / 2];
}

double viertel(QList<double> werte)
{
    std::sort(werte.begin(), werte.end());
    return werte.isEmpty() ? 0.0 : werte[werte.size() / 4];
}

double mittel(const QList<double> &werte)
{
    double summe = 0;
    for (double w : werte)
        summe += w;
    return werte.isEmpty() ? 0.0 : summe / double(werte.size());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int laeufe = argc > 1 ? qMax(1, atoi(argv[1])) : 20;

    QTcpServer server;
    QByteArray body;
    const QByteArray anzeige = "<!doctype html><title>Anzeige</title><p>Anzeige</p>"
                               "<script>var s = 0; for (var i = 0; i < 1000; i++) s += i;</script>";
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket *s = server.nextPendingConnection()) {
            QObject::connect(s, &QTcpSocket::readyRead, s, [s, &body, &anzeige] {
                const QByteArray anfrage = s->readAll();
                if (!anfrage.contains("\r\n\r\n"))
                    return;
                const QByteArray &antwort = anfrage.startsWith("GET /anzeige") ? anzeige : body;
                s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                         "Connection: close\r\nContent-Length: "
                         + QByteArray::number(antwort.size()) + "\r\n\r\n" + antwort);
                s->disconnectFromHost();
            });
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    if (!server.listen(QHostAddress::LocalHost)) {
        std::fprintf(stderr, "kein Port\n");
        return 1;
    }
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()));
    const int rahmen = argc > 3 ? qMax(0, atoi(argv[3])) : 0;
    body = seite(rahmen, server.serverPort());

    const int maske = argc > 2 ? atoi(argv[2]) : 127;
    FpSchalter alle;
    alle.hardware = maske & 1;
    alle.bildschirm = maske & 2;
    alle.canvas = maske & 4;
    alle.audio = maske & 8;
    alle.webgl = maske & 16;
    alle.webgl_aus = maske & 32;
    alle.sprache = maske & 64;
    if (!alle.irgendeiner())
        return 1;
    const QString fp = fp_skript_text(SitzungsSchluessel().site_schluessel(QStringLiteral("127.0.0.1")),
                                      QStringLiteral("127.0.0.1"), alle);
    // The same script between two time stamps, to see its own run time.
    const QString gemessen = QStringLiteral("window.nk_t0 = performance.now();\n") + fp
                             + QStringLiteral("\nwindow.nk_t1 = performance.now();");
    const QString dcl = QStringLiteral("(function () { var t = performance.getEntriesByType('navigation')[0];"
                                       " return t.domContentLoadedEventStart; })()");

    QWebEngineProfile profil;
    QWebEnginePage seite_(&profil);
    laden(seite_, url); // warm-up

    const QString zaehlen_js = QStringLiteral("(function () { var t = performance.now();"
                                             " for (var i = 0; i < 2000; i++) window.length; return performance.now() - t; })()");
    QList<double> mit, ohne, leer, eigen, zaehlen;
    // The three loads of a run take turns in first place: the load after a
    // change of scripts is often slower, whichever it is.
    for (int i = 0; i < laeufe; ++i) {
        for (int k = 0; k < 3; ++k) {
            switch ((i + k) % 3) {
            case 0:
                skript(seite_, QString());
                if (!laden(seite_, url))
                    return 1;
                ohne << js(seite_, dcl).toDouble();
                break;
            case 1:
                // Control: what any script injected at document creation costs.
                skript(seite_, QStringLiteral("void 0;"));
                if (!laden(seite_, url))
                    return 1;
                leer << js(seite_, dcl).toDouble();
                break;
            default:
                skript(seite_, fp);
                if (!laden(seite_, url))
                    return 1;
                mit << js(seite_, dcl).toDouble();
                if (rahmen > 0) // what a page pays that walks its frames, as ad scripts do
                    zaehlen << js(seite_, zaehlen_js).toDouble();
            }
        }
        skript(seite_, gemessen);
        if (!laden(seite_, url))
            return 1;
        eigen << js(seite_, QStringLiteral("window.nk_t1 - window.nk_t0")).toDouble();
    }
    std::printf("runs: %d, sections %d, frames %d\n", laeufe, maske, rahmen);
    std::printf("DOMContentLoaded without script: median %.2f ms, lower quartile %.2f ms, mean %.2f ms\n", median(ohne), viertel(ohne), mittel(ohne));
    std::printf("DOMContentLoaded, an empty script: median %.2f ms, lower quartile %.2f ms, mean %.2f ms\n", median(leer), viertel(leer), mittel(leer));
    std::printf("DOMContentLoaded with script:    median %.2f ms, lower quartile %.2f ms, mean %.2f ms\n", median(mit), viertel(mit), mittel(mit));
    std::printf("script run time in the page:     median %.3f ms, mean %.3f ms\n", median(eigen), mittel(eigen));
    if (rahmen > 0)
        std::printf("2000 reads of window.length:     median %.2f ms, mean %.2f ms\n", median(zaehlen), mittel(zaehlen));
    return 0;
}
