// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/navigation.h"

#include <QTest>
#include <QUrl>

class TestNavigation : public QObject
{
    Q_OBJECT

private slots:
    // The input is trimmed first, and empty input gives an empty result. localhost, 127.x.x.x and
    // [::1] open over http, with or without port and path. A single name opens over http only with
    // a port up to 65535, otherwise it is searched. Other hosts with a port or path get https.
    // Input with a user part, spaces after a scheme, or about:blank is searched. An unknown or
    // empty service falls back to DuckDuckGo.
    void eingabe_data()
    {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("dienst");
        QTest::addColumn<QString>("erwartet");

        const QString ddg = QStringLiteral("https://duckduckgo.com/?q=");
        QTest::newRow("zwei Wörter") << "hallo welt" << "DuckDuckGo" << ddg + "hallo+welt";
        // Local machines open over plain HTTP, never as a search.
        QTest::newRow("localhost") << "localhost" << "DuckDuckGo" << "http://localhost";
        QTest::newRow("localhost mit Port") << "localhost:8080" << "DuckDuckGo" << "http://localhost:8080";
        QTest::newRow("localhost mit Pfad") << "LOCALHOST:8080/a?b#c" << "DuckDuckGo"
                                            << "http://LOCALHOST:8080/a?b#c";
        QTest::newRow("Loopback mit Port") << "127.0.0.1:8080" << "DuckDuckGo" << "http://127.0.0.1:8080";
        QTest::newRow("Loopback 127/8") << "127.1.2.3/x" << "DuckDuckGo" << "http://127.1.2.3/x";
        QTest::newRow("IPv6-Loopback") << "[::1]:8080" << "DuckDuckGo" << "http://[::1]:8080";
        QTest::newRow("ein Name mit Port") << "router:8080" << "DuckDuckGo" << "http://router:8080";
        QTest::newRow("ein Name ohne Port") << "router" << "DuckDuckGo" << ddg + "router";
        QTest::newRow("Port zu groß") << "router:70000" << "DuckDuckGo" << ddg + "router%3A70000";
        QTest::newRow("fremde IP mit Port") << "192.0.2.1:8080" << "DuckDuckGo" << "https://192.0.2.1:8080";
        QTest::newRow("Domain mit Port") << "example.org:8443" << "DuckDuckGo" << "https://example.org:8443";
        QTest::newRow("Name mit Nutzer") << "nutzer@router:8080" << "DuckDuckGo" << ddg + "nutzer%40router%3A8080";
        QTest::newRow("Host mit Pfad") << "example.org/a/b?x=1" << "DuckDuckGo" << "https://example.org/a/b?x=1";
        QTest::newRow("Schema") << "ftp://example.org/datei" << "DuckDuckGo" << "ftp://example.org/datei";
        QTest::newRow("Schema mit Leerzeichen") << "http://a.b/ c" << "DuckDuckGo" << ddg + "http%3A%2F%2Fa.b%2F+c";
        QTest::newRow("Trenner in der Anfrage")
            << "x?u=http://y" << "DuckDuckGo" << "x?u=http://y";
        QTest::newRow("about:blank") << "about:blank" << "DuckDuckGo" << ddg + "about%3Ablank";
        // Without "//", "javascript:" reads as host and port and gets https in front. With "//" it
        // stays a scheme and is kept.
        QTest::newRow("javascript") << "javascript:alert(document.domain)" << "DuckDuckGo"
                                    << "https://javascript:alert(document.domain)";
        QTest::newRow("javascript mit Trenner") << "javascript://x%0Aalert(1)" << "DuckDuckGo"
                                                << "javascript://x%0Aalert(1)";
        QTest::newRow("Ränder") << "  \t example.org \n" << "DuckDuckGo" << "https://example.org";
        QTest::newRow("nur Leerzeichen") << "   \t " << "DuckDuckGo" << "";
        QTest::newRow("leer") << "" << "DuckDuckGo" << "";
        QTest::newRow("Umlaute") << "Größe Ä" << "Startpage"
                                 << "https://www.startpage.com/do/search?q=Gr%C3%B6%C3%9Fe+%C3%84";
        QTest::newRow("Ecosia") << "a+b/c" << "Ecosia" << "https://www.ecosia.org/search?q=a%2Bb%2Fc";
        QTest::newRow("Brave") << "x y" << "Brave Search" << "https://search.brave.com/search?q=x+y";
        QTest::newRow("unbekannter Dienst") << "x y" << "Bing" << ddg + "x+y";
        QTest::newRow("leerer Dienst") << "x y" << "" << ddg + "x+y";
        QTest::newRow("Steuerzeichen") << QStringLiteral("a\u0001b\u007f") << "DuckDuckGo" << ddg + "a%01b%7F";
    }

    void eingabe()
    {
        QFETCH(QString, eingabe);
        QFETCH(QString, dienst);
        QFETCH(QString, erwartet);
        QCOMPARE(adresse_fuer_eingabe(eingabe, dienst), erwartet);
    }

    // Letters, digits and "_.-~" stay as they are and a space becomes "+". Every other character
    // becomes its UTF-8 bytes as %XX in upper-case hex, NUL included.
    void kodierung_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("erwartet");
        QTest::newRow("unverändert") << "AZaz09_.-~" << QByteArray("AZaz09_.-~");
        QTest::newRow("Leerzeichen") << " a " << QByteArray("+a+");
        QTest::newRow("Sonderzeichen") << "/+&=?#%*'!" << QByteArray("%2F%2B%26%3D%3F%23%25%2A%27%21");
        QTest::newRow("ß") << QStringLiteral("ß") << QByteArray("%C3%9F");
        QTest::newRow("Emoji") << QStringLiteral("🦉") << QByteArray("%F0%9F%A6%89");
        QTest::newRow("Tab und NUL") << QString::fromUtf16(u"\t\0", 2) << QByteArray("%09%00");
    }

    void kodierung()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, erwartet);
        QCOMPARE(formular_kodieren(text), erwartet);
    }

    // Very long input: no quadratic blow-up, and the whole text is searched.
    void lange_eingabe()
    {
        const QString text(100 * 1024, QLatin1Char('a'));
        const QString adresse = adresse_fuer_eingabe(text, QStringLiteral("DuckDuckGo"));
        // 'a' is encoded as itself, so the length must be exactly the prefix plus the text: 26 +
        // 102400 = 102426.
        QCOMPARE(adresse.size(), qsizetype(QStringLiteral("https://duckduckgo.com/?q=").size() + text.size()));
        QVERIFY(QUrl(adresse, QUrl::TolerantMode).isValid());
    }

    // Every address is https and ends in "?q=", so the encoded query can simply be appended. The
    // lookup by name must return that very entry, so no earlier entry has the same name.
    void dienste_sind_https()
    {
        for (const auto &s : SUCHMASCHINEN) {
            const QUrl url(QString::fromLatin1(s.adresse) + QStringLiteral("x"));
            QCOMPARE(url.scheme(), QStringLiteral("https"));
            QVERIFY(QString::fromLatin1(s.adresse).endsWith(QStringLiteral("?q=")));
            QCOMPARE(&suchmaschine_fuer(QString::fromUtf8(s.name)), &s);
        }
    }

    // Titles are cut after 25 code points and "…" is added. "&" is doubled only after cutting, so
    // the 25 counted include one "&". Qt menus and tabs read a single "&" as a shortcut mark.
    void beschriftung_data()
    {
        QTest::addColumn<QString>("titel");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("kurz") << "Start" << "Start";
        QTest::newRow("genau 25") << QString(25, QLatin1Char('x')) << QString(25, QLatin1Char('x'));
        QTest::newRow("zu lang") << "abcdefghijklmnopqrstuvwxyz0123" << "abcdefghijklmnopqrstuvwxy…";
        QTest::newRow("Und-Zeichen") << "Tom & Jerry" << "Tom && Jerry";
        QTest::newRow("Und-Zeichen, gekürzt") << "Tom & Jerry – ein Titel mit Überlänge" << "Tom && Jerry – ein Titel m…";
        QTest::newRow("26, eins zu viel") << QString(26, QLatin1Char('x')) << QString(25, QLatin1Char('x')) + "…";
        // 24 letters then an owl outside the BMP: 25 code points, 26 UTF-16 units.
        QTest::newRow("Surrogat am Ende") << QString(24, QLatin1Char('a')) + QStringLiteral("🦉zz")
                                          << QString(24, QLatin1Char('a')) + QStringLiteral("🦉…");
        QTest::newRow("nur Emoji") << QString(30, QLatin1Char(' ')).replace(QLatin1Char(' '), QStringLiteral("🦉"))
                                   << QString(25, QLatin1Char(' ')).replace(QLatin1Char(' '), QStringLiteral("🦉")) + "…";
        // A lone high surrogate counts as one character and is passed through unchanged.
        QTest::newRow("einsames Surrogat") << QString(QChar(0xD83E)) + QStringLiteral("b") << QString(QChar(0xD83E)) + "b";
        QTest::newRow("leer") << "" << "";
    }

    void beschriftung()
    {
        QFETCH(QString, titel);
        QFETCH(QString, erwartet);
        QCOMPARE(tab_beschriftung(titel), erwartet);
    }
};

QTEST_GUILESS_MAIN(TestNavigation)
#include "tst_navigation.moc"
