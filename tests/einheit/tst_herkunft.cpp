// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/herkunft.h"
#include "filter/listen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The list of what was blocked names the line for every rule shape, not
// only for rules filed under a domain.
class TstHerkunft : public QObject
{
    Q_OBJECT

    QTemporaryDir heim;

    // Builds one blocked request: the URL, its resource type name and the first-party page, which
    // defaults to a news page. Every entry is marked as blocked by a rule, so the lookup must find
    // its line in a list.
    static BlockEintrag eintrag(const char *url, const char *typ, const char *erste = "https://www.news.example/")
    {
        return BlockEintrag{QUrl(QString::fromUtf8(url)), QString::fromUtf8(typ), QUrl(QString::fromUtf8(erste)),
                            Blockgrund::Regel};
    }

private slots:
    // Runs once before the test, so the catalogue file is written under a throwaway directory.
    void initTestCase()
    {
        QVERIFY(heim.isValid());
        // HOME points at the temporary directory before LISTEN_ORDNER() is first asked for a path.
        qputenv("HOME", QFile::encodeName(heim.path()));
    }

    void alle_formen()
    {
        const QString katalog = LISTEN_ORDNER() + QStringLiteral("/easyprivacy.txt");
        QDir().mkpath(LISTEN_ORDNER());
        QFile f(katalog);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The comment line names fbevents.js but must never be reported. "$image" does not fit a
        // script, so the script request should be traced to the "$third-party" line. The rest
        // cover a domain anchor, a plain substring, a regular expression, options only and a start
        // anchor.
        f.write("[Adblock Plus 2.0]\n"
                "! /fbevents.js in a comment\n"
                "/fbevents.js$image\n"
                "/fbevents.js$third-party\n"
                "||adservice.google.\n"
                "/adsct?\n"
                "/\\/ad[0-9]+\\.js/$script\n"
                "$ping,third-party\n"
                "|https://start.example/x\n");
        f.close();
        const QList<BlockEintrag> e{
            eintrag("https://connect.facebook.net/en_US/fbevents.js", "script"),
            eintrag("https://adservice.google.de/ddm/fls", "image"),
            eintrag("https://analytics.twitter.com/i/adsct?p=1", "image"),
            eintrag("https://a.example/AD12.js", "script"),
            eintrag("https://t.example/ping", "ping"),
            eintrag("https://start.example/x/y", "image"),
            eintrag("https://nirgends.example/", "image"),
        };
        // One result per entry, in the same order, even when nothing matches.
        const QList<Herkunft> h = herkunft_finden(e, {katalog});
        QCOMPARE(h.size(), e.size());
        // The last request matches no line, so its rule is empty and its list name is a null
        // string.
        const QStringList erwartet{"/fbevents.js$third-party", "||adservice.google.", "/adsct?",
                                   "/\\/ad[0-9]+\\.js/$script", "$ping,third-party", "|https://start.example/x", ""};
        for (int i = 0; i < e.size(); ++i) {
            QCOMPARE(h[i].regel, erwartet[i]);
            QCOMPARE(h[i].liste, erwartet[i].isEmpty() ? QString() : QStringLiteral("EasyPrivacy (Tracking)"));
        }
    }
};

QTEST_GUILESS_MAIN(TstHerkunft)
#include "tst_herkunft.moc"
