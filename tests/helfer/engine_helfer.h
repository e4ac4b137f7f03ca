// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

class QPushButton;
class QTemporaryDir;
class QWebEnginePage;
class QWidget;
class TestServer;

namespace testhelfer {

// For test mains: a fresh temporary HOME for the whole process (kept until exit),
// a settings file with `json` (a JSON object text; empty = none), the update
// reminder off unless the object names it.
void home_vorbereiten(const QString &json = QString());

// Starts the process-wide test server and appends the test-only engine flags
// (proxy to it, certificate errors ignored) to QTWEBENGINE_CHROMIUM_FLAGS.
// Must run after QApplication exists and before the first profile is created.
TestServer &server();

// Waits (spinning the event loop) until `bedingung` holds or the time is up.
bool warte_bis(const std::function<bool()> &bedingung, int ms = 15000);

// Loads `url` on `seite` and waits for loadFinished; returns its success flag
// (false on time-out too).
bool laden(QWebEnginePage *seite, const QUrl &url, int ms = 20000);

// Runs JavaScript in the page's main world and waits for the result.
QVariant js(QWebEnginePage *seite, const QString &skript, int ms = 10000);

// Points the download of every catalogue list at the test server, for the
// list loaders made from now on: "/liste/" + key over TLS on localhost, the
// server's certificate trusted. Returns that address without the path.
QString listen_vom_testserver();

// The first push button below `wurzel` with exactly `text`, or nullptr.
QPushButton *knopf(QWidget *wurzel, const QString &text);

} // namespace testhelfer

// Test main for engine/e2e tests: prepares HOME, creates the QApplication,
// starts the test server (flags into the engine's environment), runs the class.
#define NK_ENGINE_TEST_MAIN(Klasse)                                                                                \
    int main(int argc, char **argv)                                                                                \
    {                                                                                                              \
        testhelfer::home_vorbereiten();                                                                            \
        QApplication app(argc, argv);                                                                              \
        testhelfer::server();                                                                                      \
        Klasse t;                                                                                                  \
        return QTest::qExec(&t, argc, argv);                                                                       \
    }
