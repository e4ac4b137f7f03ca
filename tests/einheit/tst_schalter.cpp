// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/einstellungen.h"
#include "app/schalter.h"

#include <QSet>
#include <QTest>

// Tests of the SCHALTER switch catalog: keys, tabs, levels, labels and the default settings built
// from it.
class TestSchalter : public QObject
{
    Q_OBJECT

private slots:
    // Every key must be unique, every tab must appear in TAB_TITEL and every label must be
    // non-empty; there are 29 switches.
    void schluesselEindeutigUndTabsBekannt()
    {
        QSet<QString> keys;
        QSet<QString> tabs;
        for (const auto &t : TAB_TITEL)
            tabs.insert(t.key);
        for (const auto &s : SCHALTER) {
            QVERIFY2(!keys.contains(s.key), s.key);
            keys.insert(s.key);
            QVERIFY2(tabs.contains(s.tab), s.key);
            QVERIFY(!QString::fromUtf8(s.label).isEmpty());
        }
        QCOMPARE(keys.size(), 29);
    }

    // The tab counts add up to 29, and the allgemein tab holds no switches.
    void schalterJeTab()
    {
        QMap<QString, int> anzahl;
        for (const auto &s : SCHALTER)
            ++anzahl[s.tab];
        QCOMPARE(anzahl.value("datenschutz"), 6);
        QCOMPARE(anzahl.value("filter"), 4);
        QCOMPARE(anzahl.value("fingerprint"), 6);
        QCOMPARE(anzahl.value("sicherheit"), 7);
        QCOMPARE(anzahl.value("erweitert"), 6);
        QCOMPARE(anzahl.value("allgemein"), 0);
    }

    // stufe holds one flag per level from mildest to strictest; the totals 11, 21 and 27 grow with
    // the level.
    void stufenSindVerschachtelt()
    {
        int an[3] = {0, 0, 0};
        for (const auto &s : SCHALTER) {
            for (int i = 0; i < 3; ++i)
                an[i] += s.stufe[i];
            // Whatever is on at one level is on at every stricter one.
            QVERIFY2(!s.stufe[0] || s.stufe[1], s.key);
            QVERIFY2(!s.stufe[1] || s.stufe[2], s.key);
        }
        QCOMPARE(an[0], 11);
        QCOMPARE(an[1], 21);
        QCOMPARE(an[2], 27);
    }

    // Exactly these two switches are off at every level and are only ever set by hand.
    void nurHandgeschaltete()
    {
        QStringList immer_aus;
        for (const auto &s : SCHALTER)
            if (!s.stufe[0] && !s.stufe[1] && !s.stufe[2])
                immer_aus << s.key;
        QCOMPARE(immer_aus, (QStringList{"canvas_blocken", "proxy_aktiv"}));
    }

    void neustartSchalter()
    {
        // The labels that promise a restart belong to exactly the switches the
        // engine start flags read.
        QStringList neustart;
        for (const auto &s : SCHALTER)
            if (QString::fromUtf8(s.label).contains(QStringLiteral("Neustart nötig")))
                neustart << s.key;
        QCOMPARE(neustart, (QStringList{"webrtc_ip_schutz", "engine_haertung", "proxy_aktiv"}));
    }

    // Labels are UTF-8 text with typographic quotes, umlauts and ×, so they are read with
    // fromUtf8.
    void beschriftungenMitSonderzeichen()
    {
        auto label = [](const char *key) {
            for (const auto &s : SCHALTER)
                if (QLatin1String(s.key) == QLatin1String(key))
                    return QString::fromUtf8(s.label);
            return QString();
        };
        QCOMPARE(label("gpc_senden"), QStringLiteral("„Nicht verfolgen“-Signale senden (GPC/DNT)"));
        QCOMPARE(label("fp_bildschirm"), QStringLiteral("Bildschirmgröße melden als 1920×1080"));
        QCOMPARE(label("download_warnung"), QStringLiteral("Warnung bei gefährlichen Dateitypen (.exe, .sh, .jar ...)"));
        QCOMPARE(label("js_standard_aus"), QStringLiteral("JavaScript standardmäßig aus (nur erlaubte Seiten, Knopf „JS“)"));
    }

    // The defaults must list the ten fixed keys first, then one key per switch in catalog order;
    // the check by position needs d to keep its keys in insertion order.
    void standardeinstellungenFolgenDemKatalog()
    {
        const Json &d = STANDARD_EINSTELLUNGEN();
        std::vector<std::string> keys;
        for (const auto &[k, v] : d.items())
            keys.push_back(k);
        const std::vector<std::string> fest{"suchmaschine", "startseite",    "theme",
                                            "lesezeichen",  "js_erlaubt",    "js_gesperrt",
                                            "schutz_aus",   "proxy_adresse", "listen_aktiv",
                                            "letzte_update_erinnerung"};
        QCOMPARE(keys.size(), fest.size() + SCHALTER.size());
        for (size_t i = 0; i < fest.size(); ++i)
            QCOMPARE(keys[i], fest[i]);
        for (size_t i = 0; i < SCHALTER.size(); ++i) {
            QCOMPARE(keys[fest.size() + i], std::string(SCHALTER[i].key));
            QVERIFY(d[SCHALTER[i].key].is_boolean());
            // Each switch defaults to its value at the strictest level, stufe[2].
            QCOMPARE(d[SCHALTER[i].key].get<bool>(), SCHALTER[i].stufe[2]);
        }
    }
};

QTEST_GUILESS_MAIN(TestSchalter)
#include "tst_schalter.moc"
