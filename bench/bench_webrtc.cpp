// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// What the WebRTC guard costs a page: it hooks every DOM insertion (to guard
// frames made by the page at once). Loads one page alternately with and
// without the guard; the page times 20000 insertions and a page load's
// DOMContentLoaded.
//
//   QT_QPA_PLATFORM=offscreen [QTWEBENGINE_DISABLE_SANDBOX=1 as root] bench_webrtc [runs]

#include "page/skript.h"
#include "page/webrtc.h"

#include <QApplication>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <algorithm>
#include <cstdio>

namespace {

// The page times both loops itself with performance.now() and leaves the span in window.nk_dauer,
// so the figure covers only the insertions, not the network or the parsing of the page.
const QByteArray SEITE =
    "<!doctype html><html><head><title>Messung</title></head><body><div id=z></div><script>"
    "var t0 = performance.now(); var z = document.getElementById('z');"
    "for (var i = 0; i < 20000; i++) { var d = document.createElement('span'); z.appendChild(d); }"
    "for (var j = 0; j < 2000; j++) z.insertAdjacentHTML('beforeend', '<b>x</b>');"
    "window.nk_dauer = performance.now() - t0;</script></body></html>";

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

// Waits up to 20 s for this load's loadFinished; on a timeout `ok` stays false. The lambda holds
// references to locals, so the connection is dropped before returning, otherwise a later load
// would call it after those locals are gone.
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

// For an even count this takes the upper middle value: {1, 2, 3, 4} gives werte[2] = 3. An empty
// list gives 0.
double median(QList<double> werte)
{
    std::sort(werte.begin(), werte.end());
    return werte.isEmpty() ? 0.0 : werte[werte.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A non-numeric argument makes atoi() return 0, which qMax() raises to 1 run.
    const int laeufe = argc > 1 ? qMax(1, atoi(argv[1])) : 15;

    QTcpServer server;
    // Waits until the request's blank line has arrived, then sends the page and closes the
    // connection; no-store makes each run fetch the page again.
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket *s = server.nextPendingConnection()) {
            QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
                if (!s->readAll().contains("\r\n\r\n"))
                    return;
                s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nCache-Control: no-store\r\n"
                         "Connection: close\r\nContent-Length: "
                         + QByteArray::number(SEITE.size()) + "\r\n\r\n" + SEITE);
                s->disconnectFromHost();
            });
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    if (!server.listen(QHostAddress::LocalHost))
        return 1;
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()));
    const QWebEngineScript waechter =
        mache_skript(QStringLiteral("nk_webrtc"), webrtc_skript(false), QWebEngineScript::MainWorld, true);

    QWebEngineProfile profil;
    QWebEnginePage seite(&profil);
    QList<double> ohne, mit;
    // Odd passes carry the guard and even passes do not. Passes 0 and 1 are not counted, so the
    // default of 15 gives 32 loads and 15 readings per side.
    for (int i = 0; i < 2 * laeufe + 2; ++i) {
        const bool an = i % 2 == 1;
        // The guard is removed before every load, so a pass without it inherits nothing from the
        // pass before.
        seite.scripts().clear();
        if (an)
            seite.scripts().insert(waechter);
        if (!laden(seite, url))
            return 1;
        const double dauer = js(seite, QStringLiteral("window.nk_dauer")).toDouble();
        if (i >= 2) // the first pair warms the engine up
            (an ? mit : ohne) << dauer;
    }
    std::printf("20000 appendChild + 2000 insertAdjacentHTML, Median aus %d Läufen:\n", laeufe);
    // laeufe is at least 1, so both lists hold values and min_element/max_element are never called
    // on an empty range.
    std::printf("  ohne Wächter: %.1f ms (%.1f … %.1f)\n", median(ohne), *std::min_element(ohne.begin(), ohne.end()),
                *std::max_element(ohne.begin(), ohne.end()));
    std::printf("  mit Wächter:  %.1f ms (%.1f … %.1f)\n", median(mit), *std::min_element(mit.begin(), mit.end()),
                *std::max_element(mit.begin(), mit.end()));
    return 0;
}
