// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/einstellungen.h"
#include "app/schalter.h"
#include "app/stufe.h"

#include <QTest>

namespace {

// The switches of one level column, as the dialog's level button sets them.
Json spalte(std::size_t stufe)
{
    Json d = Json::object();
    for (const auto &sch : SCHALTER)
        d[sch.key] = sch.stufe[stufe];
    return d;
}

Json alle(bool wert)
{
    Json d = Json::object();
    for (const auto &sch : SCHALTER)
        d[sch.key] = wert;
    return d;
}

} // namespace

class TestStufe : public QObject
{
    Q_OBJECT

private slots:
    void namen()
    {
        QCOMPARE(stufe_name(0), QStringLiteral("Standard"));
        QCOMPARE(stufe_name(1), QStringLiteral("Streng"));
        QCOMPARE(stufe_name(2), QStringLiteral("Maximal"));
        QCOMPARE(stufe_name(STUFE_ALLES_AUS), QStringLiteral("Alles aus"));
        QCOMPARE(stufe_name(STUFE_EIGENE), QStringLiteral("Eigene Auswahl"));
        QCOMPARE(stufe_name(3), QStringLiteral("Eigene Auswahl"));
    }

    // Every column of the table is recognised as itself, also among the other
    // keys of a full settings map, and one switch more or less is no longer it.
    void jede_spalte_data()
    {
        QTest::addColumn<int>("stufe");
        for (std::size_t i = 0; i < STUFEN_NAMEN.size(); ++i)
            QTest::newRow(STUFEN_NAMEN[i]) << int(i);
    }

    void jede_spalte()
    {
        QFETCH(int, stufe);
        const Json d = spalte(std::size_t(stufe));
        QCOMPARE(stufe_erkennen(d), stufe);

        Json voll = STANDARD_EINSTELLUNGEN();
        for (const auto &[key, wert] : d.items())
            voll[key] = wert;
        QCOMPARE(stufe_erkennen(voll), stufe);

        for (const auto &sch : SCHALTER) {
            Json anders = d;
            anders[sch.key] = !sch.stufe[std::size_t(stufe)];
            const int erkannt = stufe_erkennen(anders);
            QVERIFY2(erkannt != stufe, sch.key);
            // The levels are nested: one step differs in more than one switch.
            QVERIFY2(erkannt == STUFE_EIGENE || erkannt == STUFE_ALLES_AUS, sch.key);
        }
    }

    void standard_einstellungen_sind_maximal()
    {
        QCOMPARE(stufe_erkennen(STANDARD_EINSTELLUNGEN()), 2);
    }

    void alles_aus_und_alles_an()
    {
        QCOMPARE(stufe_erkennen(alle(false)), STUFE_ALLES_AUS);
        // Every switch on, canvas block and proxy included, is no level.
        QCOMPARE(stufe_erkennen(alle(true)), STUFE_EIGENE);
    }

    void eigene_mischung()
    {
        // Maximal, but with the complete canvas block the user turned on.
        Json d = spalte(2);
        d["canvas_blocken"] = true;
        QCOMPARE(stufe_erkennen(d), STUFE_EIGENE);
        // Standard, with only the fingerprint noise of Streng added.
        d = spalte(0);
        d["fp_canvas"] = true;
        d["fp_audio"] = true;
        QCOMPARE(stufe_erkennen(d), STUFE_EIGENE);
        // A single switch on.
        d = alle(false);
        d["https_only"] = true;
        QCOMPARE(stufe_erkennen(d), STUFE_EIGENE);
    }

    // A hand-edited file: values of any type count by the truth rule, a
    // missing switch as off, as every other reader of the switches sees them.
    void von_hand_bearbeitet_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("stufe");

        auto ersetze = [](Json d, const char *key, Json wert) {
            d[key] = std::move(wert);
            return QByteArray::fromStdString(d.dump());
        };
        auto ohne = [](Json d, const char *key) {
            d.erase(key);
            return QByteArray::fromStdString(d.dump());
        };
        const Json maximal = spalte(2);
        const Json standard = spalte(0);
        QTest::newRow("Maximal, 1 statt true") << ersetze(maximal, "https_only", 1) << 2;
        QTest::newRow("Maximal, Text statt true") << ersetze(maximal, "fp_webgl", "ja") << 2;
        QTest::newRow("Maximal, Liste statt true") << ersetze(maximal, "plugins_aus", Json::array({0})) << 2;
        QTest::newRow("Maximal, null statt false") << ersetze(maximal, "proxy_aktiv", nullptr) << 2;
        QTest::newRow("Maximal, leerer Text statt false") << ersetze(maximal, "canvas_blocken", "") << 2;
        QTest::newRow("Maximal, 0.0 statt false") << ersetze(maximal, "canvas_blocken", 0.0) << 2;
        QTest::newRow("Maximal, {} statt true") << ersetze(maximal, "webgl_aus", Json::object()) << STUFE_EIGENE;
        QTest::newRow("Maximal ohne einen Schalter, der an ist") << ohne(maximal, "webgl_aus") << STUFE_EIGENE;
        QTest::newRow("Maximal ohne einen Schalter, der aus ist") << ohne(maximal, "proxy_aktiv") << 2;
        QTest::newRow("Standard, 0 statt false") << ersetze(standard, "gpc_senden", 0) << 0;
        QTest::newRow("leeres Objekt") << QByteArray("{}") << STUFE_ALLES_AUS;
        QTest::newRow("fremde Schlüssel") << QByteArray(R"({"x": true, "theme": "Hell"})") << STUFE_ALLES_AUS;
        QTest::newRow("kein Objekt: Liste") << QByteArray("[true, true]") << STUFE_ALLES_AUS;
        QTest::newRow("kein Objekt: Zahl") << QByteArray("3") << STUFE_ALLES_AUS;
        QTest::newRow("null") << QByteArray("null") << STUFE_ALLES_AUS;
    }

    void von_hand_bearbeitet()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, stufe);
        QCOMPARE(stufe_erkennen(Json::parse(json.toStdString())), stufe);
    }
};

QTEST_GUILESS_MAIN(TestStufe)
#include "tst_stufe.moc"
