// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/einstellungen.h"
#include "app/javascript.h"

#include <QTemporaryDir>
#include <QTest>

// Tests the per-host JavaScript lists: toggling a host in a JSON list, and deciding from the
// settings whether a host may run scripts.
class TestJsListen : public QObject
{
    Q_OBJECT

    QTemporaryDir _home;

private slots:
    void initTestCase()
    {
        QVERIFY(_home.isValid());
        // HOME is redirected before any Einstellungen is built in the test functions.
        qputenv("HOME", _home.path().toUtf8());
    }

    // js_liste_umschalten removes the first element that equals the host exactly, or else appends
    // the host. It returns whether the host is in the list afterwards.
    void umschalten_data()
    {
        QTest::addColumn<QString>("vorher");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("nachher");
        QTest::addColumn<bool>("enthalten");
        QTest::newRow("anhaengen") << R"(["a.de"])" << "b.de" << R"(["a.de","b.de"])" << true;
        QTest::newRow("entfernen") << R"(["a.de","b.de","c.de"])" << "b.de" << R"(["a.de","c.de"])" << false;
        // Only the first "b.de" goes, so a duplicate later in the list stays and the result is
        // false.
        QTest::newRow("nur erstes vorkommen") << R"(["b.de","a.de","b.de"])" << "b.de" << R"(["a.de","b.de"])"
                                              << false;
        // No match on a parent domain and no case folding: "A.de" and "beispiel.de" are left, and
        // the host is appended.
        QTest::newRow("kein elternbereich") << R"(["beispiel.de"])" << "www.beispiel.de"
                                            << R"(["beispiel.de","www.beispiel.de"])" << true;
        QTest::newRow("ganzer text, gross/klein") << R"(["A.de"])" << "a.de" << R"(["A.de","a.de"])" << true;
        // Numbers, null, objects and nested arrays are kept untouched, even when they contain the
        // host.
        QTest::newRow("fremde typen bleiben") << R"([1,null,{"b.de":1},["b.de"],"b.de"])" << "b.de"
                                              << R"([1,null,{"b.de":1},["b.de"]])" << false;
        // A value that is not an array is replaced by a new list holding only the host.
        QTest::newRow("keine liste") << R"("b.de")" << "b.de" << R"(["b.de"])" << true;
        // The host is stored as given, not converted to punycode.
        QTest::newRow("idn") << R"([])" << "bücher.de" << R"(["bücher.de"])" << true;
        QTest::newRow("ipv6") << R"(["::1"])" << "::1" << R"([])" << false;
    }
    void umschalten()
    {
        QFETCH(QString, vorher);
        QFETCH(QString, host);
        QFETCH(QString, nachher);
        QFETCH(bool, enthalten);
        Json liste = Json::parse(vorher.toStdString());
        QCOMPARE(js_liste_umschalten(liste, host), enthalten);
        // The expected text is parsed and dumped again, so only content is compared, not spacing.
        QCOMPARE(QString::fromStdString(liste.dump()), QString::fromStdString(Json::parse(nachher.toStdString()).dump()));
    }

    // With js_standard_aus off, a host on js_gesperrt is refused. With it on, only a host on
    // js_erlaubt is allowed, by exact name.
    void erlaubt_data()
    {
        QTest::addColumn<QString>("daten");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("erlaubt");
        QTest::newRow("standard an, nicht gesperrt") << R"({"js_standard_aus":false,"js_gesperrt":["x.de"]})"
                                                     << "a.de" << true;
        QTest::newRow("standard an, gesperrt") << R"({"js_standard_aus":false,"js_gesperrt":["x.de","a.de"]})"
                                               << "a.de" << false;
        QTest::newRow("standard an, erlaubt-liste egal") << R"({"js_standard_aus":false,"js_erlaubt":[],
                                                              "js_gesperrt":[]})"
                                                         << "a.de" << true;
        QTest::newRow("standard aus, nicht erlaubt") << R"({"js_standard_aus":true,"js_gesperrt":[]})" << "a.de"
                                                     << false;
        QTest::newRow("standard aus, erlaubt") << R"({"js_standard_aus":true,"js_erlaubt":["a.de"]})" << "a.de"
                                               << true;
        QTest::newRow("standard aus, nur eltern erlaubt") << R"({"js_standard_aus":true,"js_erlaubt":["a.de"]})"
                                                          << "www.a.de" << false;
        // The text "ja" counts as on, so b.de, missing from js_erlaubt, is refused. The number 0
        // counts as off.
        QTest::newRow("schalter als text") << R"({"js_standard_aus":"ja","js_erlaubt":["a.de"]})" << "b.de"
                                           << false;
        QTest::newRow("schalter 0") << R"({"js_standard_aus":0,"js_gesperrt":["a.de"]})" << "a.de" << false;
        // A list that is text or an object is treated like no list: nothing is refused or allowed
        // from it. Elements that are not strings are skipped.
        QTest::newRow("liste ist text") << R"({"js_standard_aus":false,"js_gesperrt":"a.de"})" << "a.de" << true;
        QTest::newRow("liste ist objekt") << R"({"js_standard_aus":true,"js_erlaubt":{"a.de":true}})" << "a.de"
                                          << false;
        QTest::newRow("fremde elemente") << R"({"js_standard_aus":true,"js_erlaubt":[null,7,"a.de"]})" << "a.de"
                                         << true;
        // An empty host with scripts on by default is allowed.
        QTest::newRow("leerer host, standard an") << R"({"js_standard_aus":false})" << "" << true;
    }
    void erlaubt()
    {
        QFETCH(QString, daten);
        QFETCH(QString, host);
        QFETCH(bool, erlaubt);
        Einstellungen einst;
        const Json gegeben = Json::parse(daten.toStdString());
        // Only the keys given in the row overwrite the settings, so any other key keeps the value
        // of a freshly built Einstellungen.
        for (const auto &[key, wert] : gegeben.items())
            einst.daten[key] = wert;
        QCOMPARE(js_erlaubt_fuer(einst, host), erlaubt);
    }
};

QTEST_GUILESS_MAIN(TestJsListen)
#include "tst_js_listen.moc"
