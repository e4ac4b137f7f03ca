// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "features/lesezeichen_liste.h"

#include <QTest>


// Json converts implicitly to anything, which confuses QCOMPARE's overloads.
#define JSON_GLEICH(ist, soll)                                                                                     \
    do {                                                                                                           \
        const Json ist_ = (ist);                                                                                   \
        const Json soll_ = (soll);                                                                                 \
        QVERIFY2(ist_ == soll_, (ist_.dump() + " != " + soll_.dump()).c_str());                                    \
    } while (false)

namespace {

// Builds a bookmark object with titel, then url, the shape the list functions read and write.
Json lz(const char *titel, const char *url) { return Json{{"titel", titel}, {"url", url}}; }

// Repeats stueck n times; with "😀" the QString length is twice n.
QString lang(int n, const QString &stueck) { return stueck.repeated(n); }

} // namespace

class TestLesezeichenListe : public QObject
{
    Q_OBJECT

private slots:
    // Toggling a new address appends it at the end; toggling again removes it and leaves the list
    // equal to the start.
    void zweimal_umschalten_stellt_wieder_her()
    {
        const Json vorher = Json::array({lz("A", "https://a.test/"), lz("B", "https://b.test/")});
        Json liste = vorher;
        lesezeichen_umschalten_in(liste, QStringLiteral("https://neu.test/"), QStringLiteral("Neu"));
        QCOMPARE(liste.size(), std::size_t(3));
        JSON_GLEICH(liste.back(), lz("Neu", "https://neu.test/"));
        // Member order in the file: titel, then url.
        QCOMPARE(liste.back().dump(), std::string("{\"titel\":\"Neu\",\"url\":\"https://neu.test/\"}"));
        QVERIFY(ist_lesezeichen(liste, QStringLiteral("https://neu.test/")));
        lesezeichen_umschalten_in(liste, QStringLiteral("https://neu.test/"), QStringLiteral("Neu"));
        JSON_GLEICH(liste, vorher);
        QVERIFY(!ist_lesezeichen(liste, QStringLiteral("https://neu.test/")));
    }

    // Toggling an existing address removes it; toggling once more appends it with the new title,
    // so the entry moves to the end.
    void vorhandenes_wandert_ans_ende()
    {
        Json liste = Json::array({lz("Alt", "https://a.test/"), lz("B", "https://b.test/")});
        lesezeichen_umschalten_in(liste, QStringLiteral("https://a.test/"), QStringLiteral("Neu"));
        lesezeichen_umschalten_in(liste, QStringLiteral("https://a.test/"), QStringLiteral("Neu"));
        JSON_GLEICH(liste, Json::array({lz("B", "https://b.test/"), lz("Neu", "https://a.test/")}));
    }

    // An empty title is replaced by the address.
    void leerer_titel_wird_adresse()
    {
        Json liste = Json::array();
        lesezeichen_umschalten_in(liste, QStringLiteral("https://x.test/p"), QString());
        JSON_GLEICH(liste, Json::array({lz("https://x.test/p", "https://x.test/p")}));
    }

    // With two entries of one address a toggle removes only the first, and the address still
    // counts as bookmarked.
    void doppelte_adresse()
    {
        Json liste = Json::array({lz("1", "https://d.test/"), lz("2", "https://d.test/")});
        lesezeichen_umschalten_in(liste, QStringLiteral("https://d.test/"), QStringLiteral("x"));
        JSON_GLEICH(liste, Json::array({lz("2", "https://d.test/")}));
        QVERIFY(ist_lesezeichen(liste, QStringLiteral("https://d.test/")));
    }

    // Addresses are compared exactly: case and a trailing slash matter.
    void adressen_genau_verglichen()
    {
        const Json liste = Json::array({lz("A", "https://a.test/Pfad")});
        QVERIFY(ist_lesezeichen(liste, QStringLiteral("https://a.test/Pfad")));
        QVERIFY(!ist_lesezeichen(liste, QStringLiteral("https://a.test/Pfad/")));
        QVERIFY(!ist_lesezeichen(liste, QStringLiteral("https://a.test/pfad")));
    }

    // Removal needs both titel and url to match, and takes away only one of two equal entries.
    void entfernen_braucht_beide_glieder()
    {
        Json liste = Json::array({lz("A", "https://a.test/"), lz("B", "https://a.test/"), lz("B", "https://a.test/")});
        QVERIFY(!lesezeichen_entfernen_aus(liste, lz("C", "https://a.test/")));
        QCOMPARE(liste.size(), std::size_t(3));
        QVERIFY(lesezeichen_entfernen_aus(liste, lz("B", "https://a.test/")));
        JSON_GLEICH(liste, Json::array({lz("A", "https://a.test/"), lz("B", "https://a.test/")}));
    }

    // A hand-edited file may hold anything in the list.
    void kaputte_eintraege()
    {
        // Elements of wrong type, with non-string members or a missing member, sit beside one
        // well-formed entry.
        Json liste = Json::parse("[42, \"text\", null, {\"titel\": 5}, {\"url\": \"https://u.test/\"},\n"
"                                     {\"titel\": \"T\", \"url\": [\"x\"]}, {\"titel\": \"ok\", \"url\": \"https://ok.test/\"}]");
        QVERIFY(ist_lesezeichen(liste, QStringLiteral("https://u.test/")));
        QVERIFY(ist_lesezeichen(liste, QStringLiteral("https://ok.test/")));
        // An empty address matches nothing.
        QVERIFY(!ist_lesezeichen(liste, QString()));

        // lz_menue_text gives empty text for a non-object or a non-string title without url, falls
        // back to url when titel is missing, and uses titel even when url is an array.
        QCOMPARE(lz_menue_text(liste[0]), QString());
        QCOMPARE(lz_menue_text(liste[3]), QString());
        QCOMPARE(lz_menue_text(liste[4]), QStringLiteral("https://u.test/"));
        QCOMPARE(lz_menue_text(liste[5]), QStringLiteral("T"));
        // lz_hat_url is true only for a string url.
        QVERIFY(!lz_hat_url(liste[0]));
        QVERIFY(!lz_hat_url(liste[5]));
        QVERIFY(lz_hat_url(liste[4]));

        // The number 42 is removed, not the first other malformed element.
        QVERIFY(lesezeichen_entfernen_aus(liste, Json(42)));
        JSON_GLEICH(liste[0], Json("text"));
        QVERIFY(!lesezeichen_entfernen_aus(liste, Json(43)));
        // Removal compares whole elements, so a malformed one goes when an equal value is passed.
        QVERIFY(lesezeichen_entfernen_aus(liste, Json::parse("{\"titel\": 5}")));
        QVERIFY(lesezeichen_entfernen_aus(liste, Json::parse("{\"titel\": \"T\", \"url\": [\"x\"]}")));
        QCOMPARE(liste.size(), std::size_t(4));

        // The star still toggles past the broken elements.
        lesezeichen_umschalten_in(liste, QStringLiteral("https://ok.test/"), QStringLiteral("ok"));
        // Only the well-formed entry is removed; the broken ones are left in place.
        JSON_GLEICH(liste, Json::parse("[\"text\", null, {\"url\": \"https://u.test/\"}]"));
    }

    // A value that is not an array holds no bookmarks; toggling replaces it with a new array.
    void keine_liste()
    {
        Json kein = Json::object();
        QVERIFY(!ist_lesezeichen(kein, QStringLiteral("https://a.test/")));
        QVERIFY(!lesezeichen_entfernen_aus(kein, lz("A", "https://a.test/")));
        lesezeichen_umschalten_in(kein, QStringLiteral("https://a.test/"), QStringLiteral("A"));
        JSON_GLEICH(kein, Json::array({lz("A", "https://a.test/")}));
    }

    // Menu texts are cut to 50 code points and every '&' is doubled, since Qt menus read a single
    // '&' as a shortcut marker.
    void menue_text_data()
    {
        QTest::addColumn<QString>("titel");
        QTest::addColumn<QString>("text");
        QTest::newRow("kurz") << "Seite" << "Seite";
        QTest::newRow("kaufmanns-und") << "Tom & Jerry" << "Tom && Jerry";
        QTest::newRow("genau 50") << lang(50, "a") << lang(50, "a");
        QTest::newRow("51") << lang(51, "a") << lang(50, "a");
        QTest::newRow("umlaute") << lang(60, "ä") << lang(50, "ä");
        // 😀 is two UTF-16 units: 50 of them are 50 code points, never half a pair.
        QTest::newRow("ausserhalb bmp") << lang(60, "😀") << lang(50, "😀");
        // The leading "a" takes one of the 50 code points, leaving 49 emoji.
        QTest::newRow("gemischt") << "a" + lang(60, "😀") << "a" + lang(49, "😀");
        // Cutting comes before doubling: 49 'x' plus "&&&" keeps one '&', which then becomes "&&".
        QTest::newRow("und nach dem kuerzen") << lang(49, "x") + "&&&" << lang(49, "x") + "&&";
        QTest::newRow("leer") << "" << "";
    }
    void menue_text()
    {
        QFETCH(QString, titel);
        QFETCH(QString, text);
        const Json e{{"titel", titel.toStdString()}, {"url", "https://a.test/"}};
        QCOMPARE(lz_menue_text(e), text);
    }

    void kuerzen_einsamer_surrogat()
    {
        // A lone surrogate counts as one character of its own.
        const QString s = QString(QChar(0xD83D)) + QStringLiteral("ab");
        // With n = 2 the lone surrogate and 'a' are taken; n beyond the length returns the whole
        // string, and 0 the empty one.
        QCOMPARE(erste_zeichen(s, 1), QString(QChar(0xD83D)));
        QCOMPARE(erste_zeichen(s, 2).size(), 2);
        QCOMPARE(erste_zeichen(QStringLiteral("ab"), 5), QStringLiteral("ab"));
        QCOMPARE(erste_zeichen(QStringLiteral("ab"), 0), QString());
    }
};

QTEST_GUILESS_MAIN(TestLesezeichenListe)
#include "tst_lesezeichen_liste.moc"
