// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
// Per-site decisions: one normal form for hosts, a forgiving reader for the
// stored list, what a new session forgets; and where a block came from.
#include "app/einstellungen.h"
#include "filter/herkunft.h"
#include "filter/listen.h"
#include "app/seiten_zustand.h"
#include "window/blockiert_anzeige.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString datei_text()
{
    QFile f(EINSTELLUNGS_DATEI());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void schreiben(const QString &pfad, const QByteArray &inhalt)
{
    QVERIFY(QDir().mkpath(QFileInfo(pfad).absolutePath()));
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt);
}

BlockEintrag eintrag(const char *url, const char *typ, Blockgrund grund, const char *erste = "https://seite.test/")
{
    return BlockEintrag{QUrl(QString::fromLatin1(url)), QString::fromLatin1(typ), QUrl(QString::fromLatin1(erste)),
                        grund};
}

} // namespace

class TestSeitenZustand : public QObject
{
    Q_OBJECT

    QTemporaryDir _home;

private slots:
    void initTestCase()
    {
        QVERIFY(_home.isValid());
        qputenv("HOME", QFile::encodeName(_home.path()));
    }

    void normalform_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("normal");
        QTest::newRow("schon normal") << "seite.test" << "seite.test";
        QTest::newRow("gross") << "Seite.TEST" << "seite.test";
        QTest::newRow("punkt am ende") << "seite.test." << "seite.test";
        QTest::newRow("idn") << "Bücher.de" << "xn--bcher-kva.de";
        QTest::newRow("idn als punycode") << "XN--BCHER-KVA.de" << "xn--bcher-kva.de";
        QTest::newRow("idn mit punkt") << "bücher.de." << "xn--bcher-kva.de";
        QTest::newRow("leer") << "" << "";
        QTest::newRow("nur punkt") << "." << "";
        QTest::newRow("ipv6") << "::1" << "::1";
    }
    void normalform()
    {
        QFETCH(QString, host);
        QFETCH(QString, normal);
        QCOMPARE(host_normal(host), normal);
    }

    // A hand-edited file may hold anything under the key; nothing crashes and
    // only text entries count, in any spelling of the host.
    void schutz_aus_lesen_data()
    {
        QTest::addColumn<QString>("wert");
        QTest::addColumn<QStringList>("aus");
        QTest::newRow("liste") << R"(["a.test","B.test."])" << QStringList{"a.test", "b.test"};
        QTest::newRow("fremde elemente") << R"([null,7,{"a.test":1},["a.test"],"c.test",""])"
                                         << QStringList{"c.test"};
        QTest::newRow("idn") << R"(["bücher.de"])" << QStringList{"xn--bcher-kva.de"};
        QTest::newRow("text") << R"("a.test")" << QStringList{};
        QTest::newRow("objekt") << R"({"a.test":true})" << QStringList{};
        QTest::newRow("zahl") << "5" << QStringList{};
        QTest::newRow("null") << "null" << QStringList{};
    }
    void schutz_aus_lesen()
    {
        QFETCH(QString, wert);
        QFETCH(QStringList, aus);
        Einstellungen einst;
        einst.daten["schutz_aus"] = Json::parse(wert.toStdString());
        SeitenZustand z(einst);
        QStringList sites(z.schutz_aus_sites().cbegin(), z.schutz_aus_sites().cend());
        sites.sort();
        QCOMPARE(sites, aus);
        for (const QString &site : aus) {
            QVERIFY(z.schutz_aus(site));
            QVERIFY(z.schutz_aus(site.toUpper() + QLatin1Char('.')));
        }
        QVERIFY(!z.schutz_aus(QStringLiteral("anders.test")));
        QVERIFY(!z.schutz_aus(QString()));
        // Only the site itself: neither a parent domain nor a subdomain.
        QVERIFY(!z.schutz_aus(QStringLiteral("www.c.test")));
    }

    // Toggling saves at once; any spelling finds the stored entry, which is
    // kept in normal form. A list of another type becomes a list.
    void schutz_umschalten()
    {
        QFile::remove(EINSTELLUNGS_DATEI());
        Einstellungen einst;
        einst.daten["schutz_aus"] = "kaputt";
        SeitenZustand z(einst);
        QVERIFY(z.schutz_umschalten(QStringLiteral("Bücher.de.")));
        QVERIFY(z.schutz_aus(QStringLiteral("xn--bcher-kva.de")));
        QCOMPARE(QString::fromStdString(Json::parse(datei_text().toStdString())["schutz_aus"].dump()),
                 QStringLiteral("[\"xn--bcher-kva.de\"]"));
        Einstellungen neu; // as after a restart
        QVERIFY(SeitenZustand(neu).schutz_aus(QStringLiteral("bücher.de")));
        QVERIFY(!z.schutz_umschalten(QStringLiteral("BÜCHER.de")));
        QVERIFY(!z.schutz_aus(QStringLiteral("bücher.de")));
        QVERIFY(einst.daten["schutz_aus"].empty());
        QVERIFY(!z.schutz_umschalten(QString())); // no site, nothing stored
        QVERIFY(einst.daten["schutz_aus"].empty());
    }

    // A new session forgets what was allowed after asking and draws a new
    // secret; what the user set per site stays.
    void neue_sitzung()
    {
        Einstellungen einst;
        einst.daten["schutz_aus"] = Json::array({"a.test"});
        SeitenZustand z(einst);
        z.http_erlauben(QStringLiteral("Alt.Test."));
        z.http_gefragt_merken(QStringLiteral("frage.test"));
        z.trotzdem_oeffnen(QStringLiteral("gesperrt.test"));
        QVERIFY(z.http_erlaubt(QStringLiteral("alt.test")));
        QVERIFY(z.http_ausnahmen().contains(QStringLiteral("alt.test")));
        QVERIFY(z.trotzdem_offen(QStringLiteral("GESPERRT.test")));
        const QString schluessel = z.fp_schluessel(QStringLiteral("a.test"));
        QCOMPARE(z.fp_schluessel(QStringLiteral("a.test")), schluessel);
        QVERIFY(!z.sitzung_leer());
        z.sitzung_beenden();
        QVERIFY(z.sitzung_leer());
        QVERIFY(!z.http_erlaubt(QStringLiteral("alt.test")));
        QVERIFY(!z.http_gefragt(QStringLiteral("frage.test")));
        QVERIFY(!z.trotzdem_offen(QStringLiteral("gesperrt.test")));
        QVERIFY(z.fp_schluessel(QStringLiteral("a.test")) != schluessel);
        QVERIFY(z.schutz_aus(QStringLiteral("a.test")));
    }

    // Each block is traced to its list and line: the built-in list, an own
    // list file, a catalogue list under its name; rules are matched with
    // their options, so a line for another type or page is not named.
    void herkunft()
    {
        const QString eigene = BLOCK_ORDNER() + QStringLiteral("/meine.txt");
        const QString katalog = LISTEN_ORDNER() + QStringLiteral("/easyprivacy.txt");
        schreiben(eigene, "! Kommentar mit tracker.test\n"
                          "||tracker.test^$script\n"
                          "0.0.0.0   werbung.test # Werbung\n");
        schreiben(katalog, "[Adblock Plus 2.0]\n"
                           "||tracker.test/pixel^$image,third-party\n"
                           "||Zaehler.test^\n");
        const QList<BlockEintrag> eintraege{
            eintrag("https://ads.doubleclick.net/a.gif", "image", Blockgrund::Domain),
            eintrag("https://tracker.test/t.js", "script", Blockgrund::Regel),
            eintrag("https://cdn.werbung.test/b.png", "image", Blockgrund::Domain),
            eintrag("https://tracker.test/pixel?x=1", "image", Blockgrund::Regel),
            eintrag("https://a.zaehler.test/z", "xmlhttprequest", Blockgrund::Regel),
            eintrag("https://verschwunden.test/", "image", Blockgrund::Regel),
        };
        const QList<Herkunft> h = herkunft_finden(eintraege, {eigene, katalog});
        QCOMPARE(h.size(), eintraege.size());
        QCOMPARE(h[0].liste, QStringLiteral("eingebaute Liste"));
        QVERIFY(h[0].regel.isEmpty());
        QCOMPARE(h[1].liste, QStringLiteral("eigene Liste „meine.txt“"));
        QCOMPARE(h[1].regel, QStringLiteral("||tracker.test^$script"));
        QCOMPARE(h[2].liste, QStringLiteral("eigene Liste „meine.txt“"));
        QCOMPARE(h[2].regel, QStringLiteral("0.0.0.0   werbung.test # Werbung"));
        QCOMPARE(h[3].liste, QStringLiteral("EasyPrivacy (Tracking)"));
        QCOMPARE(h[3].regel, QStringLiteral("||tracker.test/pixel^$image,third-party"));
        QCOMPARE(h[4].liste, QStringLiteral("EasyPrivacy (Tracking)"));
        QCOMPARE(h[4].regel, QStringLiteral("||Zaehler.test^"));
        QVERIFY(h[5].liste.isEmpty());
        // A missing file is no error: what it held is simply not found.
        QVERIFY(herkunft_finden(eintraege.mid(1, 1), {BLOCK_ORDNER() + QStringLiteral("/fehlt.txt")})[0].liste.isEmpty());
    }

    // Grouped by host, the busiest first; the copy names every request.
    void gruppen_und_text()
    {
        const QList<BlockEintrag> eintraege{
            eintrag("https://b.test/1", "image", Blockgrund::Domain),
            eintrag("https://a.test/1", "script", Blockgrund::Regel),
            eintrag("https://b.test/2", "subdocument", Blockgrund::Domain),
            eintrag("https://c.test/<b>x</b>", "ping", Blockgrund::Regel),
        };
        const QList<BlockGruppe> g = nach_host_gruppieren(eintraege);
        QCOMPARE(g.size(), 3);
        QCOMPARE(g[0].host, QStringLiteral("b.test"));
        QCOMPARE(g[0].eintraege, (QList<int>{0, 2}));
        QCOMPARE(g[1].host, QStringLiteral("a.test"));
        QCOMPARE(g[2].host, QStringLiteral("c.test"));
        const QList<Herkunft> h{{QStringLiteral("eingebaute Liste"), {}},
                                {QStringLiteral("eigene Liste „x.txt“"), QStringLiteral("||a.test^")},
                                {},
                                {}};
        const QString text = blockiert_text(eintraege, h, 7);
        QVERIFY(text.startsWith(QStringLiteral("7 blockiert (die ersten 4 aufgeführt)\n")));
        QVERIFY(text.contains(QStringLiteral("\nb.test (2)\n  Bild\thttps://b.test/1\teingebaute Liste\n"
                                             "  Rahmen\thttps://b.test/2\tDomain-Liste (Liste seither geändert)\n")));
        QVERIFY(text.contains(QStringLiteral("  Skript\thttps://a.test/1\teigene Liste „x.txt“: ||a.test^\n")));
        QVERIFY(text.contains(QStringLiteral("c.test (1)")));
    }
};

QTEST_GUILESS_MAIN(TestSeitenZustand)
#include "tst_seiten_zustand.moc"
