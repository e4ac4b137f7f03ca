// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "engine_helfer.h"

#include "app/einstellungen.h"
#include "filter/listen.h"
#include "filter/listen_lader.h"
#include "testserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <memory>
#include <vector>

namespace testhelfer {

// Creates a temporary HOME and points the environment at it. It then writes the given JSON object,
// with update_hinweis forced to false unless named, to .nebelkauz/einstellungen.json, restricted
// to its owner. Any invalid input or file error stops the process with qFatal.
void home_vorbereiten(const QString &json)
{
    // Every call gets a fresh HOME; the directories live until the process ends
    // (the engine or a Browser may still look into an earlier one).
    static std::vector<std::unique_ptr<QTemporaryDir>> homes;
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/nk_home_XXXXXX"));
    if (!dir->isValid())
        qFatal("Kein temporäres HOME: %s", qPrintable(dir->errorString()));
    qputenv("HOME", QFile::encodeName(dir->path()));

    Json daten = Json::object();
    if (!json.trimmed().isEmpty()) {
        // Parsing does not throw; a malformed string comes back as a discarded value and is
        // rejected just below, as is valid JSON that is not an object.
        daten = Json::parse(json.toStdString(), nullptr, false);
        if (daten.is_discarded() || !daten.is_object())
            qFatal("home_vorbereiten: kein JSON-Objekt: %s", qPrintable(json));
    }
    // The reminder would open a box 2 s after start and wait for a click.
    if (!daten.contains("update_hinweis"))
        daten["update_hinweis"] = false;

    QDir home(dir->path());
    if (!home.mkpath(QStringLiteral(".nebelkauz")))
        qFatal("home_vorbereiten: ~/.nebelkauz nicht anlegbar");
    QFile::setPermissions(home.filePath(QStringLiteral(".nebelkauz")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile datei(home.filePath(QStringLiteral(".nebelkauz/einstellungen.json")));
    if (!datei.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("home_vorbereiten: %s", qPrintable(datei.errorString()));
    // The file is written with two-space indentation.
    datei.write(QByteArray::fromStdString(daten.dump(2)));
    datei.close();
    datei.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    homes.push_back(std::move(dir));
}

TestServer &server()
{
    // The QPointer clears itself if the server is destroyed, and the next call then builds a new
    // one owned by the application.
    static QPointer<TestServer> instanz;
    if (!instanz) {
        if (!QCoreApplication::instance())
            qFatal("testhelfer::server() braucht eine QApplication");
        instanz = new TestServer(QCoreApplication::instance());
        // The engine reads the variable once, when the first profile is made.
        static bool flags_gesetzt = false;
        if (!flags_gesetzt) {
            flags_gesetzt = true;
            // Flags already set in the environment are kept; new ones are appended after a space.
            QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").trimmed();
            if (!flags.isEmpty())
                flags += ' ';
            // The engine is sent through the server's proxy and accepts its certificate without a
            // trusted CA.
            flags += instanz->proxy_flag().toUtf8() + " --ignore-certificate-errors";
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
        }
    }
    return *instanz;
}

bool warte_bis(const std::function<bool()> &bedingung, int ms)
{
    return QTest::qWaitFor(bedingung, ms);
}

// Runs a local event loop until loadFinished, the page's destruction, or the time limit. It
// returns the load's ok flag, which is false in the latter two cases.
bool laden(QWebEnginePage *seite, const QUrl &url, int ms)
{
    QEventLoop schleife;
    bool ergebnis = false;
    bool fertig = false;
    QObject::connect(seite, &QWebEnginePage::loadFinished, &schleife, [&](bool ok) {
        ergebnis = ok;
        fertig = true;
        schleife.quit();
    });
    QObject::connect(seite, &QObject::destroyed, &schleife, &QEventLoop::quit);
    QTimer::singleShot(ms, &schleife, &QEventLoop::quit);
    seite->load(url);
    // If loadFinished already fired during load(), the loop is never entered.
    if (!fertig)
        schleife.exec();
    if (!fertig)
        qWarning("laden: Zeit abgelaufen nach %d ms: %s", ms, qPrintable(url.toString()));
    return ergebnis;
}

QVariant js(QWebEnginePage *seite, const QString &skript, int ms)
{
    // The callback may come after a time-out; it must not touch this frame then.
    struct Zustand
    {
        QVariant wert;
        bool fertig = false;
        QPointer<QEventLoop> schleife;
    };
    // The state lives on the heap and the loop pointer is a QPointer, so a callback arriving after
    // a time-out writes into shared state and finds the pointer null.
    auto zustand = std::make_shared<Zustand>();
    QEventLoop schleife;
    zustand->schleife = &schleife;
    QTimer::singleShot(ms, &schleife, &QEventLoop::quit);
    seite->runJavaScript(skript, QWebEngineScript::MainWorld, [zustand](const QVariant &wert) {
        zustand->wert = wert;
        zustand->fertig = true;
        if (zustand->schleife)
            zustand->schleife->quit();
    });
    if (!zustand->fertig)
        schleife.exec();
    if (!zustand->fertig)
        qWarning("js: Zeit abgelaufen nach %d ms: %s", ms, qPrintable(skript.left(80)));
    // On a time-out this is an invalid QVariant.
    return zustand->wert;
}

QString listen_vom_testserver()
{
    // Points the list loader at the TLS listener, with one source per LISTEN entry at
    // "<basis>/liste/<key>" and only the test certificate trusted. It returns the base URL so
    // tests can register those paths.
    const QString basis = QStringLiteral("https://localhost:") + QString::number(server().tls_port());
    ListenLader::Optionen o;
    for (const auto &l : LISTEN)
        o.quellen.append({QString::fromUtf8(l.key), QString::fromUtf8(l.name),
                          basis + QStringLiteral("/liste/") + QString::fromUtf8(l.key)});
    o.ca = QList<QSslCertificate>{TestServer::zertifikat()};
    ListenLader::testvorgabe_setzen(o);
    return basis;
}

QPushButton *knopf(QWidget *wurzel, const QString &text)
{
    // Returns the first push button anywhere below wurzel whose text matches exactly, or nullptr.
    for (auto *k : wurzel->findChildren<QPushButton *>())
        if (k->text() == text)
            return k;
    return nullptr;
}

} // namespace testhelfer
