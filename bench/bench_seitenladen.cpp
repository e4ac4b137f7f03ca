// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// Page loads: a bare Qt WebEngine window against the real browser window, on
// the same pages through the same loopback server, in alternating runs. Every
// run is a fresh process; the page reports its own Navigation Timing
// (DOMContentLoaded, load) to the server. Prints the medians and their ratio
// to the bare engine for: the browser's defaults with the given lists, and
// the browser with every switch off.
//
//   bench_seitenladen [--laeufe N] [--verzoegerung MS] [--ohne SCHALTER,...] [--nur artikel|nachrichten]
//                     [--kontrolle] [--x | --programm] easylist.txt easyprivacy.txt
//
// --ohne adds a run of the defaults with the named switches off, to see
// where time goes; --nur loads only one of the two pages; --kontrolle adds
// the bare engine a second time, whose ratio to the first shows how far a
// sitting's figures scatter by themselves.
//
// Where it measures: by default both windows live in this program's child
// processes on Qt's offscreen platform. --x runs the same children on a
// virtual X display (Xvfb, started here) with the system's OpenGL, as on a
// desktop. --programm starts the nebelkauz program itself on that display,
// as a desktop does: its own HOME and runtime folder, the page on its
// command line, the next loads by starting it again with the page (the
// running instance opens it in a new tab); the bare engine is a tabbed
// window in a process of its own, started the same way, as the same user.
//
// bench/run_seitenladen.sh fetches the lists and runs it.

#include "app/einstellungen.h"
#include "app/schalter.h"
#include "app/spurlos.h"
#include "start/start.h"
#include "filter/regel.h"
#include "window/ansicht.h"
#include "kern/schutzkern.h"
#include "window/browser.h"
#include "programm_lauf.h"
#include "testserver.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

constexpr int LADEN_PRO_PROZESS = 3;

// The page's report, sent once the load event has run: besides the two
// figures compared, where the load's time went (the document's first byte,
// the page's own script fully fetched, the document parsed), for the
// per-load lines.
const char *const BERICHT_SKRIPT =
    "<script>addEventListener('load', function () { setTimeout(function () {"
    " var n = performance.getEntriesByType('navigation')[0];"
    " var s = performance.getEntriesByName(location.origin + '/app.js')[0];"
    " new Image().src = '/zeit?dcl=' + n.domContentLoadedEventEnd.toFixed(1) + '&load=' + n.loadEventStart.toFixed(1) +"
    "  '&dok=' + n.responseStart.toFixed(0) + '&skript=' + (s ? s.responseEnd.toFixed(0) : '-') +"
    "  '&geparst=' + n.domInteractive.toFixed(0);"
    "}, 0); });</script>";

QByteArray bild(int i)
{
    return "<svg xmlns='http://www.w3.org/2000/svg' width='160' height='100'><rect width='160' height='100' fill='#" +
           QByteArray::number(0x202020 + i * 0x050301, 16).right(6) + "'/></svg>";
}

// An ordinary article: a style sheet, a script and thirty images of its own.
QByteArray artikel()
{
    QByteArray b = "<!doctype html><html lang=de><head><meta charset=utf-8><title>Artikel</title>"
                   "<link rel=stylesheet href=/stil.css><script src=/app.js></script></head><body>"
                   "<h1>Ein ganz gewöhnlicher Artikel</h1>";
    for (int i = 0; i < 30; ++i) {
        b += "<p>Absatz " + QByteArray::number(i) +
             ": Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor.</p>";
        b += "<img src=/bild/" + QByteArray::number(i) + ".svg width=160 height=100 alt=''>";
    }
    return b + BERICHT_SKRIPT + "</body></html>";
}

// A news page with the usual ad and analytics hosts in head scripts, images
// and frames, besides its own content.
QByteArray nachrichten()
{
    QByteArray b = "<!doctype html><html lang=de><head><meta charset=utf-8><title>Nachrichten</title>"
                   "<link rel=stylesheet href=/stil.css>"
                   "<script src='https://www.googletagmanager.com/gtm.js?id=GTM-ABCD'></script>"
                   "<script src='https://www.google-analytics.com/analytics.js'></script>"
                   "<script src='https://connect.facebook.net/en_US/fbevents.js'></script>"
                   "<script src='https://securepubads.g.doubleclick.net/tag/js/gpt.js'></script>"
                   "<script src='https://static.hotjar.com/c/hotjar-123.js'></script>"
                   "<script src='https://cdn.taboola.com/libtrc/nachrichten/loader.js'></script>"
                   "<script src=/app.js></script></head><body><h1>Schlagzeilen</h1>";
    const char *const pixel[] = {"https://pixel.quantserve.com/pixel/p-abc.gif",
                                 "https://www.facebook.com/tr?id=1&ev=PageView",
                                 "https://bat.bing.com/action/0?ti=1",
                                 "https://sb.scorecardresearch.com/p?c1=2",
                                 "https://ad.doubleclick.net/ddm/trackimp/N1.gif"};
    const char *const rahmen[] = {"https://googleads.g.doubleclick.net/pagead/ads?client=ca-pub-1",
                                  "https://tpc.googlesyndication.com/safeframe/1-0-40/html/container.html",
                                  "https://s.amazon-adsystem.com/iu3?d=1"};
    for (int i = 0; i < 20; ++i) {
        b += "<p>Meldung " + QByteArray::number(i) + ": Lorem ipsum dolor sit amet, consectetur adipiscing.</p>";
        b += "<img src=/bild/" + QByteArray::number(i) + ".svg width=160 height=100 alt=''>";
        if (i % 4 == 0)
            b += QByteArray("<img src='") + pixel[(i / 4) % 5] + "' width=1 height=1 alt=''>";
        if (i % 7 == 0)
            b += QByteArray("<iframe src='") + rahmen[(i / 7) % 3] + "' width=300 height=250></iframe>";
    }
    return b + BERICHT_SKRIPT + "</body></html>";
}

// Answers for every host: the two pages, their own resources after
// `verzoegerung` ms, and third-party resources after three times as long.
std::optional<Antwort> antworten(const Anfrage &a, int verzoegerung)
{
    if (a.methode == "CONNECT")
        return std::nullopt;
    const QUrl url(a.url);
    const QString pfad = url.path();
    const bool eigen = a.host.endsWith(QLatin1String(".bench.test")) || a.host == QLatin1String("127.0.0.1");
    Antwort r;
    r.verzoegerung_ms = eigen ? verzoegerung : 3 * verzoegerung;
    if (pfad.startsWith(QLatin1String("/zeit"))) {
        r.verzoegerung_ms = 0;
        r.typ = "image/gif";
        return r;
    }
    if (pfad == QLatin1String("/") && a.host == QLatin1String("artikel.bench.test")) {
        r.body = artikel();
    } else if (pfad == QLatin1String("/") && a.host == QLatin1String("nachrichten.bench.test")) {
        r.body = nachrichten();
    } else if (pfad.endsWith(QLatin1String(".css"))) {
        r.typ = "text/css";
        r.body = "body{font-family:sans-serif;max-width:40em;margin:auto}img{display:block;margin:1em 0}";
    } else if (pfad.endsWith(QLatin1String(".js"))) {
        r.typ = "application/javascript";
        r.body = "window.geladen = (window.geladen || 0) + 1;";
    } else if (pfad.endsWith(QLatin1String(".svg"))) {
        r.typ = "image/svg+xml";
        r.body = bild(QFileInfo(pfad).baseName().toInt());
    } else if (pfad.endsWith(QLatin1String(".gif")) || a.host.contains(QLatin1String("pixel")) ||
               pfad.startsWith(QLatin1String("/tr")) || pfad.startsWith(QLatin1String("/action")) ||
               pfad == QLatin1String("/p")) {
        r.typ = "image/gif";
    } else {
        r.body = "<!doctype html><title>Anzeige</title><p>Anzeige</p>";
    }
    return r;
}

// ---- the two kinds of child process -------------------------------------

// Loads `url` LADEN_PRO_PROZESS times in `ansicht`, each after the last has
// finished, then ends the event loop.
void nacheinander_laden(QWebEngineView *ansicht, const std::function<void()> &laden)
{
    auto *geladen = new int(0);
    QObject::connect(ansicht, &QWebEngineView::loadFinished, ansicht, [=](bool) {
        // The report goes out from a zero-delay timer after the load event.
        QTimer::singleShot(400, ansicht, [=] {
            if (++*geladen >= LADEN_PRO_PROZESS)
                QCoreApplication::quit();
            else
                laden();
        });
    });
    laden();
}

int kind_nackt(int argc, char **argv, const QUrl &url)
{
    QApplication app(argc, argv);
    QWebEngineProfile profil; // off the record
    QWebEngineView ansicht;
    ansicht.setPage(new QWebEnginePage(&profil, &ansicht));
    ansicht.resize(1280, 900);
    ansicht.show();
    QTimer::singleShot(1500, &ansicht, [&] { nacheinander_laden(&ansicht, [&] { ansicht.load(url); }); });
    return app.exec();
}

// The bare engine as a tabbed window started with a page: the first load in
// the first tab at once, each further one in a new tab, 400 ms after the
// last has finished, as the program opens the addresses of later starts.
int kind_nackt_tabs(int argc, char **argv, const QUrl &url)
{
    QApplication app(argc, argv);
    QWebEngineProfile profil; // off the record
    QTabWidget fenster;
    fenster.resize(1280, 900);
    int geladen = 0;
    std::function<void()> neuer_tab = [&] {
        auto *ansicht = new QWebEngineView;
        ansicht->setPage(new QWebEnginePage(&profil, ansicht));
        QObject::connect(ansicht, &QWebEngineView::loadFinished, &fenster, [&](bool) {
            QTimer::singleShot(400, &fenster, [&] {
                if (++geladen >= LADEN_PRO_PROZESS)
                    QCoreApplication::quit();
                else
                    neuer_tab();
            });
        });
        fenster.setCurrentIndex(fenster.addTab(ansicht, QStringLiteral("Seite")));
        ansicht->load(url);
    };
    fenster.show();
    neuer_tab();
    const int ende = app.exec();
    // The pages go before their profile.
    while (fenster.count() > 0) {
        QWidget *ansicht = fenster.widget(0);
        fenster.removeTab(0);
        delete ansicht;
    }
    return ende;
}

int kind_browser(int argc, char **argv, const QUrl &url)
{
    // As the program starts, without the question boxes of a first start.
    regex_jit_abschalten();
    Einstellungen einst;
    const Laufzeitordner laufzeit;
    vor_der_anwendung(einst, laufzeit);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nebelkauz"));
    Schutzkern kern(&einst);
    Browser fenster(kern);
    fenster.resize(1280, 900);
    fenster.show();
    // Navigation as the user does it, once the lists are read.
    QElapsedTimer seit;
    seit.start();
    auto *warten = new QTimer(&fenster);
    QObject::connect(warten, &QTimer::timeout, &fenster, [&, warten] {
        const bool listen = !QDir(QDir::homePath() + QStringLiteral("/.nebelkauz/listen")).isEmpty();
        if (seit.elapsed() < 1500 || (listen && !fenster.kern().blocker().hat_regeln() && seit.elapsed() < 20000))
            return;
        warten->stop();
        nacheinander_laden(fenster.aktuell(), [&] {
            // Typed into the address bar, as a user opens a page.
            auto *adressleiste = fenster.findChild<QLineEdit *>(QStringLiteral("adressleiste"));
            adressleiste->setText(url.toString());
            emit adressleiste->returnPressed();
        });
    });
    warten->start(100);
    return app.exec();
}

// ---- the driver ------------------------------------------------------------

struct Messreihe
{
    std::vector<double> dcl, load;
    std::vector<int> lauf; // the run each load belongs to
    int fremd = 0; // third-party requests that reached the server
};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The medians of one run's loads of `m`, as ratios to those of `bezug` in
// the same run: how far the ratio strays from run to run. Empty with fewer
// than two runs.
std::pair<std::vector<double>, std::vector<double>> lauf_verhaeltnisse(const Messreihe &m, const Messreihe &bezug,
                                                                       int laeufe)
{
    std::vector<double> dcl, load;
    if (laeufe < 2)
        return {dcl, load};
    const auto im_lauf = [](const Messreihe &r, const std::vector<double> &werte, int lauf) {
        std::vector<double> aus;
        for (std::size_t i = 0; i < werte.size() && i < r.lauf.size(); ++i)
            if (r.lauf[i] == lauf)
                aus.push_back(werte[i]);
        return median(aus);
    };
    for (int lauf = 0; lauf < laeufe; ++lauf) {
        const double d0 = im_lauf(bezug, bezug.dcl, lauf), l0 = im_lauf(bezug, bezug.load, lauf);
        const double d = im_lauf(m, m.dcl, lauf), l = im_lauf(m, m.load, lauf);
        if (d0 > 0 && d > 0)
            dcl.push_back(d / d0);
        if (l0 > 0 && l > 0)
            load.push_back(l / l0);
    }
    std::sort(dcl.begin(), dcl.end());
    std::sort(load.begin(), load.end());
    return {dcl, load};
}

QByteArray einstellungen_json(bool alles_aus, const QStringList &ohne = {})
{
    Json d = Json::object();
    d["startseite"] = "about:blank";
    // The pages report their timing by script: JavaScript is allowed for them.
    d["js_erlaubt"] = Json::array({"artikel.bench.test", "nachrichten.bench.test"});
    d["letzte_update_erinnerung"] = QDateTime::currentSecsSinceEpoch();
    if (alles_aus)
        for (const Schalter &s : SCHALTER)
            d[s.key] = false;
    for (const QString &key : ohne)
        d[key.toStdString()] = false;
    return QByteArray::fromStdString(d.dump(2));
}

void einstellungen_schreiben(const QString &heim, const QByteArray &json)
{
    QDir().mkpath(heim + QStringLiteral("/.nebelkauz"));
    QFile f(heim + QStringLiteral("/.nebelkauz/einstellungen.json"));
    if (f.open(QIODevice::WriteOnly))
        f.write(json);
}

// One kind of window the sitting compares.
struct Art
{
    const char *name;
    const char *schalter; // the child process's first argument
    QString heim;         // its HOME in this program's child processes
    QByteArray einstellungen;
    bool nackt() const { return QByteArray(schalter) == "--kind-nackt"; }
};

void pause(int ms)
{
    QEventLoop schleife;
    QTimer::singleShot(ms, &schleife, &QEventLoop::quit);
    schleife.exec();
}

// One child process of this program (the bare engine or the browser window)
// loading `seite`: offscreen, or on the X display `anzeige` when one is given.
void im_prozess_laden(const Art &art, const QString &seite, const TestServer &server, const QString &anzeige)
{
    QProcess kind;
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(QStringLiteral("HOME"), art.heim);
    umgebung.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                    server.proxy_flag() + QStringLiteral(" --ignore-certificate-errors"));
    if (!anzeige.isEmpty()) {
        // The engine flag the program gets on a display too (testhelfer::Lauf):
        // Mesa's software renderer is on the engine's GPU block list.
        umgebung.insert(QStringLiteral("DISPLAY"), anzeige);
        umgebung.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        umgebung.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                        umgebung.value(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS")) +
                            QStringLiteral(" --ignore-gpu-blocklist"));
    } else if (!umgebung.contains(QStringLiteral("QT_QPA_PLATFORM")) &&
               !umgebung.contains(QStringLiteral("DISPLAY"))) {
        umgebung.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    if (::geteuid() == 0)
        umgebung.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    kind.setProcessEnvironment(umgebung);
    kind.setStandardOutputFile(QProcess::nullDevice());
    kind.setStandardErrorFile(QProcess::nullDevice()); // the engine's certificate complaints
    QEventLoop schleife;
    QObject::connect(&kind, &QProcess::finished, &schleife, &QEventLoop::quit);
    QObject::connect(&kind, &QProcess::errorOccurred, &schleife, &QEventLoop::quit);
    QTimer::singleShot(120000, &schleife, &QEventLoop::quit);
    kind.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(art.schalter), seite});
    schleife.exec();
    if (kind.state() != QProcess::NotRunning) {
        kind.kill();
        kind.waitForFinished();
    }
}

// One process of the program or of the bare tabbed window on the X display,
// in `lauf`'s HOME; returns false when it did not start. The program gets
// the page on its command line and, once the page has reported, 400 ms later
// a second start with the page (a link opened from another program), until
// LADEN_PRO_PROZESS loads have reported; then it is ended as at logout.
bool programm_laden(testhelfer::Lauf &lauf, bool nackt, const QString &seite, const TestServer &server)
{
    if (nackt) {
        lauf.argumente = {QStringLiteral("--kind-nackt-tabs"), seite};
        if (!lauf.starten(true))
            return false;
        testhelfer::warte_bis([&] { return lauf.prozess.state() == QProcess::NotRunning; }, 120000);
        if (lauf.prozess.state() != QProcess::NotRunning)
            lauf.beenden();
        return true;
    }
    lauf.argumente = {seite};
    if (!lauf.starten(true))
        return false;
    for (int i = 1; i <= LADEN_PRO_PROZESS; ++i) {
        const auto gemeldet = [&] { return server.anfragen_an(QStringLiteral("/zeit?")).size() >= i; };
        if (!testhelfer::warte_bis(gemeldet, 60000))
            break;
        pause(400);
        if (i < LADEN_PRO_PROZESS && lauf.noch_einmal({seite}) != 0) {
            std::fprintf(stderr, "the second start did not hand its page over\n");
            break;
        }
    }
    if (!lauf.beenden())
        std::fprintf(stderr, "the program did not end on SIGTERM\n");
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && QByteArray(argv[1]) == "--kind-nackt")
        return kind_nackt(argc, argv, QUrl(QString::fromUtf8(argv[2])));
    if (argc >= 3 && QByteArray(argv[1]) == "--kind-browser")
        return kind_browser(argc, argv, QUrl(QString::fromUtf8(argv[2])));
    if (argc >= 3 && QByteArray(argv[1]) == "--kind-nackt-tabs")
        return kind_nackt_tabs(argc, argv, QUrl(QString::fromUtf8(argv[2])));

    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int laeufe = 8, verzoegerung = 20;
    QStringList ohne; // for finding where time goes: the defaults without these switches
    QString nur;
    bool kontrolle = false;
    enum class Wo { offscreen, x, programm } wo = Wo::offscreen;
    while (!args.isEmpty() && args[0].startsWith(QLatin1String("--"))) {
        if (args[0] == QLatin1String("--kontrolle") || args[0] == QLatin1String("--x") ||
            args[0] == QLatin1String("--programm")) {
            if (args[0] == QLatin1String("--kontrolle"))
                kontrolle = true;
            else
                wo = args[0] == QLatin1String("--x") ? Wo::x : Wo::programm;
            args = args.mid(1);
            continue;
        }
        if (args.size() < 2)
            break;
        if (args[0] == QLatin1String("--laeufe"))
            laeufe = args[1].toInt();
        else if (args[0] == QLatin1String("--verzoegerung"))
            verzoegerung = args[1].toInt();
        else if (args[0] == QLatin1String("--ohne"))
            ohne = args[1].split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (args[0] == QLatin1String("--nur"))
            nur = args[1];
        args = args.mid(2);
    }
    if (args.size() != 2 || laeufe < 1) {
        std::fprintf(stderr, "usage: bench_seitenladen [--laeufe N] [--verzoegerung MS] [--ohne SCHALTER,...] "
                             "[--nur artikel|nachrichten] [--kontrolle] [--x | --programm] "
                             "easylist.txt easyprivacy.txt\n");
        return 2;
    }

    TestServer server;
    server.setze_handler([verzoegerung](const Anfrage &a) { return antworten(a, verzoegerung); });

    // One virtual display for the whole sitting, gone with this object.
    testhelfer::XAnzeige x;
    QString anzeige;
    if (wo != Wo::offscreen) {
        anzeige = x.starten();
        if (anzeige.isEmpty()) {
            std::fprintf(stderr, "Xvfb did not start (tools/install-deps installs it)\n");
            return 2;
        }
    }

    // Two homes: the defaults with the real lists as downloaded lists, and
    // every switch off (the same lists on disk).
    QTemporaryDir heim_standard, heim_aus, heim_ohne;
    for (const QTemporaryDir *heim : {&heim_standard, &heim_aus, &heim_ohne}) {
        const QString listen = heim->path() + QStringLiteral("/.nebelkauz/listen");
        QDir().mkpath(listen);
        if (!QFile::copy(args[0], listen + QStringLiteral("/easylist.txt")) ||
            !QFile::copy(args[1], listen + QStringLiteral("/easyprivacy.txt"))) {
            std::fprintf(stderr, "cannot copy the lists\n");
            return 2;
        }
    }
    const QByteArray standard = einstellungen_json(false), aus = einstellungen_json(true),
                     standard_ohne = einstellungen_json(false, ohne);
    einstellungen_schreiben(heim_standard.path(), standard);
    einstellungen_schreiben(heim_aus.path(), aus);
    einstellungen_schreiben(heim_ohne.path(), standard_ohne);
    QTemporaryDir heim_nackt;

    std::vector<Art> arten{{"bare engine", "--kind-nackt", heim_nackt.path(), {}},
                           {"defaults + lists", "--kind-browser", heim_standard.path(), standard},
                           {"all switches off", "--kind-browser", heim_aus.path(), aus}};
    if (!ohne.isEmpty())
        arten.push_back({"defaults without --ohne", "--kind-browser", heim_ohne.path(), standard_ohne});
    if (kontrolle)
        arten.push_back({"bare engine again", "--kind-nackt", heim_nackt.path(), {}});
    // The program's runs: one HOME per kind for the whole sitting, as the homes
    // above, owned by the user the program runs as.
    std::map<int, std::unique_ptr<testhelfer::Lauf>> programme;
    if (wo == Wo::programm) {
        // The engine flags reach the program through the environment, as in the
        // end-to-end tests: the loopback server as proxy, its certificate taken.
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
                (server.proxy_flag() + QStringLiteral(" --ignore-certificate-errors")).toUtf8());
        for (int a = 0; a < int(arten.size()); ++a) {
            const Art &art = arten[std::size_t(a)];
            const QByteArray einst = art.nackt() ? QByteArray("{}") : art.einstellungen;
            auto lauf = std::make_unique<testhelfer::Lauf>(einst);
            lauf->anzeige = anzeige;
            if (art.nackt()) {
                lauf->programm = QCoreApplication::applicationFilePath();
            } else if (!lauf->ablegen(QStringLiteral(".nebelkauz/listen/easylist.txt"), args[0]) ||
                       !lauf->ablegen(QStringLiteral(".nebelkauz/listen/easyprivacy.txt"), args[1])) {
                std::fprintf(stderr, "cannot copy the lists\n");
                return 2;
            }
            if (lauf->programm.isEmpty() || !QFileInfo(lauf->programm).isExecutable()) {
                std::fprintf(stderr, "no program to start (built without the nebelkauz target?)\n");
                return 2;
            }
            programme[a] = std::move(lauf);
        }
    }
    QStringList seiten{QStringLiteral("https://artikel.bench.test/"), QStringLiteral("https://nachrichten.bench.test/")};
    if (!nur.isEmpty())
        seiten = seiten.filter(QStringLiteral("https://") + nur + QLatin1Char('.'));
    if (seiten.isEmpty()) {
        std::fprintf(stderr, "--nur: artikel or nachrichten\n");
        return 2;
    }
    std::map<std::pair<QString, int>, Messreihe> ergebnisse;

    for (int lauf = 0; lauf < laeufe; ++lauf) {
        for (const QString &seite : seiten) {
            for (int a = 0; a < int(arten.size()); ++a) {
                // Alternating order, so a slow phase of the machine meets every kind.
                const Art &art = arten[std::size_t((a + lauf) % int(arten.size()))];
                const int art_index = (a + lauf) % int(arten.size());
                server.zuruecksetzen();
                if (wo == Wo::programm) {
                    if (!programm_laden(*programme[art_index], art.nackt(), seite, server))
                        std::fprintf(stderr, "%s did not start\n", art.name);
                } else {
                    im_prozess_laden(art, seite, server, anzeige);
                }
                Messreihe &m = ergebnisse[{seite, art_index}];
                int gemeldet = 0;
                QString einzeln; // each load's figures, for finding where a median comes from
                for (const Anfrage &r : server.anfragen())
                    if (r.methode != "CONNECT" && !r.host.endsWith(QLatin1String(".bench.test")))
                        ++m.fremd;
                for (const Anfrage &r : server.anfragen_an(QStringLiteral("/zeit?"))) {
                    const QUrlQuery q(QUrl(r.url).query());
                    m.dcl.push_back(q.queryItemValue(QStringLiteral("dcl")).toDouble());
                    m.load.push_back(q.queryItemValue(QStringLiteral("load")).toDouble());
                    m.lauf.push_back(lauf);
                    einzeln += QStringLiteral(" %1/%2 (%3 %4 %5)")
                                   .arg(m.dcl.back(), 0, 'f', 0)
                                   .arg(m.load.back(), 0, 'f', 0)
                                   .arg(q.queryItemValue(QStringLiteral("dok")),
                                        q.queryItemValue(QStringLiteral("skript")),
                                        q.queryItemValue(QStringLiteral("geparst")));
                    ++gemeldet;
                }
                std::fprintf(stderr, "run %d %-28s %-18s %d reports (DOMContentLoaded/load ms, in brackets the "
                             "document's first byte, its own script fetched, the document parsed:%s)\n", lauf + 1,
                             qPrintable(seite), art.name, gemeldet, qPrintable(einzeln));
            }
        }
    }

    if (wo == Wo::x)
        std::printf("in this program's child processes on the X display %s (Xvfb)\n", qPrintable(anzeige));
    else if (wo == Wo::programm)
        std::printf("the program %s and a bare tabbed window, each started with the page, on the X display %s "
                    "(Xvfb)\n",
                    qPrintable(programme.at(1)->programm), qPrintable(anzeige));
    std::printf("page-load medians over %d processes x %d loads, resources delayed %d ms (third party %d ms)\n",
                laeufe, LADEN_PRO_PROZESS, verzoegerung, 3 * verzoegerung);
    for (const QString &seite : seiten) {
        const Messreihe &nackt = ergebnisse[{seite, 0}];
        const double dcl0 = median(nackt.dcl), load0 = median(nackt.load);
        std::printf("%s\n", qPrintable(seite));
        for (int a = 0; a < int(arten.size()); ++a) {
            const Messreihe &m = ergebnisse[{seite, a}];
            const double dcl = median(m.dcl), load = median(m.load);
            std::printf("  %-18s n=%-3zu DOMContentLoaded %7.1f ms (%.2fx)   load %7.1f ms (%.2fx)   "
                        "third-party requests per load %.1f\n",
                        arten[std::size_t(a)].name, m.dcl.size(), dcl, dcl0 > 0 ? dcl / dcl0 : 0.0, load,
                        load0 > 0 ? load / load0 : 0.0, m.dcl.empty() ? 0.0 : double(m.fremd) / double(m.dcl.size()));
            // Each run's ratio, middle half: the scatter a difference must beat.
            const auto [dv, lv] = lauf_verhaeltnisse(m, nackt, laeufe);
            if (a > 0 && !dv.empty() && !lv.empty())
                std::printf("  %-18s per run (middle half of %zu): DOMContentLoaded %.2f-%.2fx, load %.2f-%.2fx\n", "",
                            dv.size(), dv[dv.size() / 4], dv[dv.size() - 1 - dv.size() / 4], lv[lv.size() / 4],
                            lv[lv.size() - 1 - lv.size() / 4]);
        }
    }
    return 0;
}
