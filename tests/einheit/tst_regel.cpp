// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/regel.h"
#include "filter/regel_tabelle.h"

#include <QTest>

// Parses one rule text into a fresh table; empty table when refused.
static RegelTabelle parse(const QString &text)
{
    RegelTabelle t;
    // A refused text is expected to leave t untouched, which is why callers read an empty table as
    // refusal.
    _netzregel(text, t);
    return t;
}

// Turns a comma list into a set, with "-" standing for the empty set; an empty string would give a
// set holding one empty string, so callers map empty columns to {} themselves.
static QSet<QString> menge(const QString &liste)
{
    QSet<QString> m;
    if (liste == QLatin1String("-"))
        return m;
    for (const QString &s : liste.split(QLatin1Char(',')))
        m.insert(s);
    return m;
}

// Qt Test cases for parsing network rules into a RegelTabelle, translating and matching their
// patterns, finishing and merging tables, domain sets and their bit summaries, URL rest checks and
// the type name table.
class TstRegel : public QObject
{
    Q_OBJECT

private slots:
    // Each row describes the single rule one text must produce: its key, whether it keeps a
    // pattern, the allowed and excluded type sets, the third-party flag and the included and
    // excluded domains.
    void netzregel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("domain"); // empty: refused
        QTest::addColumn<bool>("hat_muster");
        QTest::addColumn<QString>("typen"); // "*": no limit
        // Comma list of excluded types; empty means none.
        QTest::addColumn<QString>("nicht_typen");
        QTest::addColumn<int>("dritt"); // -1 absent, 0 false, 1 true
        // Comma lists of included and excluded domains; empty means none.
        QTest::addColumn<QString>("incl");
        QTest::addColumn<QString>("excl");

        // A rule that is only a domain followed by ^ keeps no pattern and is keyed by the domain.
        QTest::newRow("nur domain") << "||ads.example.com^" << "ads.example.com" << false << "*" << "" << -1 << "" << "";
        // End anchors right after the domain also leave no pattern.
        QTest::newRow("endanker ^|") << "||example.com^|" << "example.com" << false << "*" << "" << -1 << "" << "";
        QTest::newRow("endanker |") << "||example.com|" << "example.com" << false << "*" << "" << -1 << "" << "";
        // The key is lowered, while the path after the domain is kept as a pattern.
        QTest::newRow("gross") << "||Example.COM/Banner" << "example.com" << true << "*" << "" << -1 << "" << "";
        // The domain part ends at the underscore, so only "ad" becomes the key and the remainder
        // is kept as a pattern.
        QTest::newRow("unterstrich") << "||ad_server.example.com^" << "ad" << true << "*" << "" << -1 << "" << "";
        // Only the last $ starts the options; the earlier one stays in the pattern, as the "dollar
        // literal" match row confirms.
        QTest::newRow("dollar im rest") << "||example.com/a$b$script" << "example.com" << true << "script" << ""
                                        << -1 << "" << "";
        // Domain entries are split at |, and a leading ~ moves an entry into the excluded set.
        QTest::newRow("domain option") << "||example.com^$script,domain=a.example|~b.a.example" << "example.com"
                                       << false << "script" << "" << -1 << "a.example" << "b.a.example";
        // Option names ignore case and domain values are lowered; the empty entry is dropped, and
        // the trailing lone ~ adds one empty excluded entry, which netzregel checks separately.
        QTest::newRow("domain leer und gross") << "||example.com^$Domain=A.example||~" << "example.com" << false << "*"
                                               << "" << -1 << "a.example" << "";
        // Negated third-party sets the flag to false (0); the 3p alias below sets it to true.
        QTest::newRow("~third-party") << "||example.com^$~third-party" << "example.com" << false << "*" << "" << 0
                                      << "" << "";
        QTest::newRow("3p") << "||example.com^$3p" << "example.com" << false << "*" << "" << 1 << "" << "";
        // With several party options the later one decides: third-party then ~3p ends as false.
        QTest::newRow("spaetere dritt gewinnt") << "||example.com^$third-party,~3p" << "example.com" << false << "*"
                                                << "" << 0 << "" << "";
        // The alias xhr is stored under its full type name.
        QTest::newRow("xhr") << "||example.com^$xhr" << "example.com" << false << "xmlhttprequest" << "" << -1 << ""
                             << "";
        // A negated type goes into the excluded set; css is stored as stylesheet.
        QTest::newRow("~css") << "||example.com^$~css" << "example.com" << false << "*" << "stylesheet" << -1 << ""
                              << "";
        // Spaces around options are trimmed, case is lowered, empty items are skipped, and frame
        // is stored as subdocument.
        QTest::newRow("frame, image") << "||example.com^$frame, IMAGE ,," << "example.com" << false
                                      << "image,subdocument" << "" << -1 << "" << "";
        // important and its negation are accepted but leave every checked field unchanged.
        QTest::newRow("important") << "||example.com^$important" << "example.com" << false << "*" << "" << -1 << ""
                                   << "";
        QTest::newRow("~important") << "||example.com^$~important" << "example.com" << false << "*" << "" << -1
                                    << "" << "";
        // A type may sit in both sets at once; passt_bedingungen shows such a rule never matches
        // that type.
        QTest::newRow("script,~script") << "||example.com^$script,~script" << "example.com" << false << "script"
                                        << "script" << -1 << "" << "";
        // A trailing $ with nothing after it is accepted; with a path the pattern stays, without
        // one it does not.
        QTest::newRow("leere optionen") << "||a.com^$" << "a.com" << false << "*" << "" << -1 << "" << "";
        QTest::newRow("dollar ohne optionen") << "||a.com/x$" << "a.com" << true << "*" << "" << -1 << "" << "";
        // A thousand copies of one domain collapse into one set entry.
        QTest::newRow("tausend domains") << "||a.com^$domain=" + QStringList(1000, QStringLiteral("x.de")).join('|')
                                         << "a.com" << false << "*" << "" << -1 << "x.de" << "";

        QTest::newRow("popup") << "||example.com^$popup" << "example.com" << false << "popup" << "" << -1 << ""
                               << "";
        // first-party and 1p both mean not third-party (0), and ~1p means third-party (1).
        QTest::newRow("first-party") << "||example.com^$first-party" << "example.com" << false << "*" << "" << 0
                                     << "" << "";
        QTest::newRow("1p") << "||example.com^$1p" << "example.com" << false << "*" << "" << 0 << "" << "";
        QTest::newRow("~1p") << "||example.com^$~1p" << "example.com" << false << "*" << "" << 1 << "" << "";
        QTest::newRow("document") << "||example.com^$document" << "example.com" << false << "document" << "" << -1
                                  << "" << "";
        QTest::newRow("generichide") << "||example.com^$generichide" << "example.com" << false << "generichide"
                                     << "" << -1 << "" << "";
        // redirect= and rewrite= are accepted as plain blocking rules without extra types.
        QTest::newRow("redirect ist block") << "||example.com^$redirect=noop.js" << "example.com" << false << "*"
                                            << "" << -1 << "" << "";
        QTest::newRow("rewrite ist block") << "||example.com/a.js$script,rewrite=abp-resource:blank-js"
                                           << "example.com" << true << "script" << "" << -1 << "" << "";
        // match-case changes no field checked here; its effect shows in passt_muster.
        QTest::newRow("match-case") << "||example.com^$match-case" << "example.com" << false << "*" << "" << -1
                                    << "" << "";
        // Rules without a domain of their own go under a token of their pattern.
        QTest::newRow("domain mit punkt am ende") << "||example." << "~example" << true << "*" << "" << -1 << ""
                                                  << "";
        QTest::newRow("domain mit stern") << "||example.*" << "~example" << true << "*" << "" << -1 << "" << "";
        QTest::newRow("stern nach domain") << "||example.com*/x" << "~example" << true << "*" << "" << -1 << ""
                                           << "";
        QTest::newRow("stern vor domain") << "||*.example.com" << "~example" << true << "*" << "" << -1 << ""
                                          << "";
        // A single | anchor keys the rule by its first word, here "http".
        QTest::newRow("adressanker") << "|http://a.com/" << "~http" << true << "*" << "" << -1 << "" << "";
        QTest::newRow("pfad") << "/fbevents.js" << "~fbevents" << true << "*" << "" << -1 << "" << "";
        // Token keys are lowered like domain keys.
        QTest::newRow("pfad gross") << "/FBevents.JS" << "~fbevents" << true << "*" << "" << -1 << "" << "";
        // Here the chosen token has a separator only on one side, and the key becomes "~<" plus
        // its first three letters; the regex rows show the same for "~<gif", and "~>ads" for the
        // other side.
        QTest::newRow("nur einseitig begrenzt") << "/b/s/beacon" << "~<bea" << true << "*" << "" << -1 << "" << "";
        // A two-letter token bounded on both sides is enough for a key.
        QTest::newRow("zwei zeichen") << "/ut.js?cb=" << "~ut" << true << "*" << "" << -1 << "" << "";
        QTest::newRow("regex") << "/banner\\d+\\.gif/" << "~<gif" << true << "*" << "" << -1 << "" << "";
        QTest::newRow("regex mit dollar") << "/ads\\.(js|php)$/$script" << "~>ads" << true << "script" << "" << -1
                                          << "" << "";
        // A rule with options only and no domain set is keyed by a bare "~".
        QTest::newRow("nur optionen, drittanbieter") << "$ping,third-party" << "~" << false << "ping" << "" << 1
                                                     << "" << "";
        // A rule with options only and one included domain is keyed by "@" plus that domain.
        QTest::newRow("nur optionen, eine seite") << "$popup,domain=a.example" << "@a.example" << false << "popup"
                                                  << "" << -1 << "a.example" << "";

        // Each of these texts must be refused: empty or bare anchors and wildcards, double
        // negation, a negated domain option, a $ followed by more path, unsupported options and a
        // plain word.
        for (const char *text : {"||", "||^", "||$script", "||example.com^$~~script", "||example.com^$~domain=a.com",
                                 "||a.com/$/x", "|", "*", "^", "||.", "|*^|", "*$script", "||example.com^$csp=x",
                                 "||example.com^$redirect-rule=noop.js", "||example.com^$badfilter",
                                 "||example.com^$websocket", "localhost"})
            QTest::newRow(text) << QString::fromUtf8(text) << "" << false << "*" << "" << -1 << "" << "";
    }
    // Accepted texts must yield exactly one key holding exactly one rule; refused texts an empty
    // table whose keys are printed on failure.
    void netzregel()
    {
        QFETCH(QString, text);
        QFETCH(QString, domain);
        const RegelTabelle t = parse(text);
        if (domain.isEmpty()) {
            QVERIFY2(t.isEmpty(), qPrintable(t.keys().join(',')));
            return;
        }
        QCOMPARE(t.keys(), QStringList{domain});
        const RegelListe liste = t.value(domain);
        QCOMPARE(liste.size(), 1);
        const Regel &r = liste.first();
        QFETCH(bool, hat_muster);
        QFETCH(QString, typen);
        QFETCH(QString, nicht_typen);
        QFETCH(int, dritt);
        QFETCH(QString, incl);
        QFETCH(QString, excl);
        QCOMPARE(r.muster.has_value(), hat_muster);
        // A freshly parsed rule has no compiled pattern yet; it is built on the first passt call.
        QVERIFY(!r._re);
        // An absent type set means every type is allowed, matching the "*" column.
        QCOMPARE(r.typen.has_value(), typen != QLatin1String("*"));
        if (r.typen)
            QCOMPARE(r.typen->namen(), menge(typen));
        QCOMPARE(r.nicht_typen.namen(), nicht_typen.isEmpty() ? QSet<QString>{} : menge(nicht_typen));
        QCOMPARE(r.dritt.has_value(), dritt >= 0);
        if (r.dritt)
            QCOMPARE(int(*r.dritt), dritt);
        QCOMPARE(r.incl, incl.isEmpty() ? QSet<QString>{} : menge(incl));
        // A trailing ~ in the domain option leaves one empty excluded entry, which the excl column
        // cannot express because empty means none there.
        if (excl.isEmpty() && text.endsWith(QLatin1String("~")))
            QCOMPARE(r.excl, QSet<QString>{QString()});
        else
            QCOMPARE(r.excl, excl.isEmpty() ? QSet<QString>{} : menge(excl));
    }

    // Rules under one key stay in insertion order, "A.com" folds into the "a.com" key and a
    // subdomain gets its own key; muster holds abp_zu_regex of the text after the domain.
    void reihenfolge_unter_domain()
    {
        RegelTabelle t;
        _netzregel(u"||a.com/eins", t);
        _netzregel(u"||x.a.com/", t);
        _netzregel(u"||A.com/zwei", t);
        QCOMPARE(t.size(), 2);
        QCOMPARE(t[QStringLiteral("a.com")].size(), 2);
        QCOMPARE(*t[QStringLiteral("a.com")][0].muster, abp_zu_regex(u"/eins"));
        QCOMPARE(*t[QStringLiteral("a.com")][1].muster, abp_zu_regex(u"/zwei"));
        QCOMPARE(*t[QStringLiteral("x.a.com")][0].muster, abp_zu_regex(u"/"));
    }

    // A finished table answers as before with half the index, and takes
    // further rules and parts afterwards without losing any.
    void abgeschlossene_tabelle()
    {
        // Adds a domain rule for every i and a pattern rule for every third i, so d0 holds 2
        // rules, d1 and d2 hold 1, and 0..3000 gives 3000 keys with 4000 rules.
        const auto fuellen = [](RegelTabelle &t, int von, int bis) {
            for (int i = von; i < bis; ++i) {
                _netzregel(QStringLiteral("||d%1.example^").arg(i), t);
                if (i % 3 == 0)
                    _netzregel(QStringLiteral("||d%1.example/pfad$script").arg(i), t);
            }
        };
        // Checks those counts over a range and that looking up an absent key on a const table
        // yields an empty list.
        const auto pruefen = [](const RegelTabelle &t, int von, int bis) {
            for (int i = von; i < bis; ++i) {
                const QString d = QStringLiteral("d%1.example").arg(i);
                if (t[d].size() != (i % 3 == 0 ? 2 : 1))
                    return false;
            }
            return t[QStringLiteral("fehlt.example")].isEmpty();
        };
        RegelTabelle t;
        fuellen(t, 0, 3000);
        // The table is squeezed before measuring, so the drop asserted below comes from
        // abschliessen.
        t.squeeze();
        const std::size_t vorher = t.speicher();
        const QList<QString> keys = t.keys();
        t.abschliessen();
        // Finishing must save memory while keeping the same keys in the same order and the same
        // answers.
        QVERIFY(t.speicher() < vorher);
        QCOMPARE(t.keys(), keys);
        QVERIFY(pruefen(t, 0, 3000));

        // More rules for keys there are and for new ones.
        _netzregel(u"||d3.example/noch", t);
        fuellen(t, 3000, 4000);
        // d3 already had 2 rules (3 % 3 == 0), so /noch is appended as the third at index 2.
        QCOMPARE(t[QStringLiteral("d3.example")].size(), 3);
        QCOMPARE(*t[QStringLiteral("d3.example")][2].muster, abp_zu_regex(u"/noch"));
        // The check starts at 4 because d3 now holds 3 rules, one more than pruefen expects.
        QVERIFY(pruefen(t, 4, 4000));
        t.abschliessen();

        // A finished part joins a finished table.
        RegelTabelle teil;
        // The part covers 3500..4999 and so overlaps t for keys 3500..3999.
        fuellen(teil, 3500, 5000);
        teil.abschliessen();
        // Merging appends the part's rules to keys already present: an overlapping key holds 4
        // rules when i % 3 == 0, otherwise 2; 4000..4999 are new keys.
        t.uebernehmen(std::move(teil));
        t.abschliessen();
        QVERIFY(pruefen(t, 4, 3500));
        QVERIFY(pruefen(t, 4000, 5000));
        for (int i = 3500; i < 4000; ++i)
            QCOMPARE(t[QStringLiteral("d%1.example").arg(i)].size(), i % 3 == 0 ? 4 : 2);
        // d0..d4999 give 5000 distinct keys.
        QCOMPARE(t.size(), 5000);
    }

    void abp_zu_regex_text_data()
    {
        QTest::addColumn<QString>("rest");
        QTest::addColumn<QString>("regex");
        // The separator for ^ is any character that is not a letter, number, underscore, hyphen,
        // dot or percent, or the end of the text.
        const QString trenner = QStringLiteral("(?:[^\\p{L}\\p{N}_\\-.%]|$)");
        QTest::newRow("literal") << "/ads/a.js" << "\\/ads\\/a\\.js";
        QTest::newRow("stern") << "/a*b" << "\\/a.*b";
        QTest::newRow("trenner") << "/x^" << "\\/x" + trenner;
        // Only a final | becomes an end anchor; in "/a||" the first | is escaped and the second
        // becomes $.
        QTest::newRow("endanker") << "/a|" << "\\/a$";
        QTest::newRow("nur ein endanker") << "/a||" << "\\/a\\|$";
        // Regex special characters are escaped, including $, while the trailing | still becomes
        // the anchor.
        QTest::newRow("sonderzeichen") << "/?+($|" << "\\/\\?\\+\\(\\$$";
    }
    void abp_zu_regex_text()
    {
        QFETCH(QString, rest);
        QFETCH(QString, regex);
        QCOMPARE(abp_zu_regex(rest), regex);
        // Every translated text must also compile as a QRegularExpression.
        QVERIFY(QRegularExpression(abp_zu_regex(rest)).isValid());
    }

    // Matches a rule's pattern against a URL rest; the rows show the pattern anchored at the start
    // of the rest, so "/advert.js" matches "||example.com/ad" but "/x/ad" and ":81/ad" do not.
    void passt_muster_data()
    {
        QTest::addColumn<QString>("regel");
        QTest::addColumn<QString>("rest");
        QTest::addColumn<bool>("erwartet");
        const QString banner = QStringLiteral("||Example.COM/Banner");
        QTest::newRow("gross passt") << banner << "/Banner/x.png" << true;
        // Lists are written without regard to case, and so are they matched.
        QTest::newRow("klein passt auch") << banner << "/banner/x.png" << true;
        QTest::newRow("ivw gross") << QStringLiteral("||heise.de/ivw-bin/ivw/cp/") << "/ivw-bin/ivw/CP/x" << true;
        const QString genau = QStringLiteral("||example.com/Banner$match-case");
        QTest::newRow("match-case gleich") << genau << "/Banner/x.png" << true;
        // With match-case the case of the letters must be the same.
        QTest::newRow("match-case anders") << genau << "/banner/x.png" << false;
        // match-case leaves the separator working.
        QTest::newRow("match-case trenner") << QStringLiteral("||example.com/A^$match-case") << "/A?x" << true;
        // Case is ignored beyond ASCII: a pattern with ä matches Ä.
        QTest::newRow("umlaut") << QStringLiteral("||example.com/\u00e4") << "/\u00c4" << true;
        const QString js = QStringLiteral("||example.com/ads/*.js|");
        QTest::newRow("endanker ja") << js << "/ads/a/b.js" << true;
        // The end anchor rejects a trailing query string.
        QTest::newRow("endanker nein") << js << "/ads/a/b.js?x=1" << false;
        const QString x = QStringLiteral("||example.com/x^");
        // End of text, ?, / and : all count as separators.
        for (const char *r : {"/x", "/x?y=1", "/x/", "/x:"})
            QTest::newRow(qPrintable(QStringLiteral("trenner ") + QString::fromUtf8(r))) << x << QString::fromUtf8(r) << true;
        // Letters and numbers of every script are word characters, never separators.
        for (const char *r : {"/x-y", "/x.y", "/x_y", "/x%20", "/xa", "/xé", "/xß", "/x\u0663", "/x\u00bd", "/x\u4e2d",
                              "/x\u2167"})
            QTest::newRow(qPrintable(QStringLiteral("kein trenner ") + QString::fromUtf8(r)))
                << x << QString::fromUtf8(r) << false;
        // A separator followed by an Arabic digit matches "/" and then that digit.
        QTest::newRow("trenner vor arabischer ziffer") << "||example.com/x^\u0663" << "/x/\u0663" << true;
        // An emoji is neither a letter nor a number, so it counts as a separator.
        QTest::newRow("emoji ist trenner") << x << "/x\U0001F600" << true;
        const QString ad = QStringLiteral("||example.com/ad");
        QTest::newRow("praefix") << ad << "/advert.js" << true;
        QTest::newRow("nie gesucht") << ad << "/x/ad" << false;
        QTest::newRow("port") << ad << ":81/ad" << false;
        QTest::newRow("dollar literal") << "||example.com/a$b$image" << "/a$b" << true;
        // Stars keep the order of the pieces: x must come before y.
        QTest::newRow("sterne") << "||a.com/*x*y^" << "/qqxqqy/z" << true;
        QTest::newRow("sterne reihenfolge") << "||a.com/*x*y^" << "/qqyqqx/z" << false;
        QTest::newRow("stern am ende mit anker") << "||a.com/a*|" << "/abc" << true;
        QTest::newRow("stern vor trenner am ende") << "||a.com/*^" << "/abc" << true;
        QTest::newRow("zwei sterne") << "||a.com/**b|" << "/xxb" << true;
        // Each occurrence of a repeated piece needs its own text: "/abab" matches, "/aba" does
        // not.
        QTest::newRow("gleiches stueck zweimal") << "||a.com/*ab*ab|" << "/abab" << true;
        // Separators at the end may meet the end of the text, also several.
        const QString zwei = QStringLiteral("||a.com/x^^|");
        QTest::newRow("zwei trenner am ende leer") << zwei << "/x" << true;
        QTest::newRow("zwei trenner am ende einer") << zwei << "/x/" << true;
        QTest::newRow("zwei trenner am ende beide") << zwei << "/x//" << true;
        // Two separators and the end anchor allow at most two trailing slashes, so three fail.
        QTest::newRow("zwei trenner am ende zu viel") << zwei << "/x///" << false;
        QTest::newRow("trenner am ende vor stern") << "||a.com/a^*" << "/a" << true;
        // A separator in the middle needs a real character; the end of text only satisfies it at
        // the end.
        QTest::newRow("trenner mitten am textende") << "||a.com/a^b" << "/a" << false;
        // An anchor after a star may use a later occurrence, here the second ".js".
        QTest::newRow("anker hinter stern frueher stueck") << "||a.com/*.js|" << "/a.js/b.js" << true;
        QTest::newRow("prozent und tilde literal") << "||a.com/%7e~" << "/%7e~x" << true;
        QTest::newRow("zeilenumbruch ist trenner") << x << "/x\n" << true;
        QTest::newRow("nicht-ascii im rest, stern") << "||a.com/*b^" << "/é/b/" << true;
        QTest::newRow("nicht-ascii im muster") << "||a.com/ä*" << "/äx" << true;
        // ä does not match a plain a.
        QTest::newRow("nicht-ascii im muster, ascii-rest") << "||a.com/ä*" << "/ax" << false;
        QTest::newRow("gleiches stueck zu wenig") << "||a.com/*ab*ab|" << "/aba" << false;
        // The backslash is literal: the pattern is a, backslash, any text, then b.
        QTest::newRow("backslash") << "||a.com/a\\*b|" << "/a\\xxb" << true;
    }
    // passt takes the rest, the request type, the third-party flag and the first-party host; these
    // rules set no conditions, so only the pattern decides, and the compiled pattern must exist
    // afterwards.
    void passt_muster()
    {
        QFETCH(QString, regel);
        QFETCH(QString, rest);
        QFETCH(bool, erwartet);
        const RegelTabelle t = parse(regel);
        QCOMPARE(t.size(), 1);
        const Regel &r = t.begin()->first();
        QCOMPARE(r.passt(rest, QStringLiteral("image"), false, QString()), erwartet);
        QVERIFY(r._re && r._re->isValid());
        // The cached pattern gives the same answer again.
        QCOMPARE(r.passt(rest, QStringLiteral("image"), false, QString()), erwartet);
    }

    // Tests the type, party and domain conditions with a rest that every pattern in these rows
    // accepts.
    void passt_bedingungen_data()
    {
        QTest::addColumn<QString>("regel");
        QTest::addColumn<QString>("typ");
        QTest::addColumn<bool>("dritt");
        QTest::addColumn<QString>("erste");
        QTest::addColumn<bool>("erwartet");
        QTest::newRow("dritt ja") << "||a.com^$third-party" << "image" << true << "x.de" << true;
        QTest::newRow("dritt nein") << "||a.com^$third-party" << "image" << false << "a.com" << false;
        QTest::newRow("erste partei ja") << "||a.com^$~3p" << "image" << false << "a.com" << true;
        QTest::newRow("erste partei nein") << "||a.com^$~3p" << "image" << true << "x.de" << false;
        QTest::newRow("typ ja") << "||a.com^$script,image" << "image" << false << "" << true;
        QTest::newRow("typ nein") << "||a.com^$script,image" << "font" << false << "" << false;
        QTest::newRow("nicht typ") << "||a.com^$~image" << "image" << false << "" << false;
        QTest::newRow("nicht typ anderer") << "||a.com^$~image" << "other" << false << "" << true;
        QTest::newRow("script,~script") << "||a.com^$script,~script" << "script" << false << "" << false;
        QTest::newRow("incl unterdomain") << "||a.com^$domain=x.de" << "image" << true << "www.x.de" << true;
        QTest::newRow("incl fremd") << "||a.com^$domain=x.de" << "image" << true << "y.de" << false;
        // An include list needs a first-party host; an empty host fails it.
        QTest::newRow("incl ohne erste partei") << "||a.com^$domain=x.de" << "image" << false << "" << false;
        QTest::newRow("excl") << "||a.com^$domain=~x.de" << "image" << true << "a.x.de" << false;
        QTest::newRow("excl anderer") << "||a.com^$domain=~x.de" << "image" << true << "y.de" << true;
        QTest::newRow("incl und excl") << "||a.com^$domain=x.de|~b.x.de" << "image" << true << "b.x.de" << false;
        // With one empty excluded entry, a missing host and a host ending in a dot are refused,
        // while an ordinary host passes.
        QTest::newRow("excl leer ohne erste partei") << "||a.com^$domain=~" << "image" << false << "" << false;
        QTest::newRow("excl leer mit erster partei") << "||a.com^$domain=~" << "image" << true << "x.de" << true;
        QTest::newRow("excl leer, host mit punkt am ende") << "||a.com^$domain=~" << "image" << true << "x.de." << false;
        // Entries at the top level or two levels match any host below them.
        QTest::newRow("incl nur tld") << "||a.com^$domain=de" << "image" << true << "www.x.de" << true;
        QTest::newRow("incl zwei stufen") << "||a.com^$domain=co.uk" << "image" << true << "a.b.co.uk" << true;
        QTest::newRow("incl gleiche tld, andere domain") << "||a.com^$domain=x.de" << "image" << true << "z.de" << false;
        QTest::newRow("excl nur tld") << "||a.com^$domain=~com" << "image" << true << "b.a.com" << false;
        QTest::newRow("incl viele") << "||a.com^$domain=a.org|b.net|c.io|x.de|d.fr" << "image" << true << "m.x.de"
                                    << true;
    }
    void passt_bedingungen()
    {
        QFETCH(QString, regel);
        QFETCH(QString, typ);
        QFETCH(bool, dritt);
        QFETCH(QString, erste);
        QFETCH(bool, erwartet);
        const RegelTabelle t = parse(regel);
        QCOMPARE(t.size(), 1);
        // The plain-string form of passt and the table's form with UrlRest, TypMenge::index,
        // ErstePartei and the iterator's summary must agree on every row.
        QCOMPARE(t.begin()->first().passt(QStringLiteral("/x"), typ, dritt, erste), erwartet);
        // The table's lookups ask with the summary of the domain sets.
        const auto it = t.begin()->begin();
        QCOMPARE(it->passt(UrlRest(QStringLiteral("/x")), TypMenge::index(typ), dritt, ErstePartei(erste), it.zeichen()),
                 erwartet);
    }

    // The type is checked before the pattern, so a rule refused by type never compiles its regex.
    void muster_erst_beim_ersten_test_uebersetzt()
    {
        const RegelTabelle t = parse(QStringLiteral("||a.com/x$script"));
        const Regel &r = t.begin()->first();
        QVERIFY(!r.passt(QStringLiteral("/x"), QStringLiteral("image"), false, {}));
        QVERIFY(!r._re); // refused by type before the pattern test
        QVERIFY(r.passt(QStringLiteral("/x"), QStringLiteral("script"), false, {}));
        QVERIFY(r._re);
    }

    void pathologisches_muster()
    {
        // Written as plain regex this backtracks for ages on a long URL; it must
        // come back promptly (a hang would hit the test's time-out).
        const RegelTabelle t = parse(QStringLiteral("||a.com/*a*a*a*a*a*a*a*a*a*a*a*a*b"));
        const Regel &r = t.begin()->first();
        // A hundred thousand letters without the final b must be refused, and with the b appended
        // accepted.
        const QString lang = QLatin1Char('/') + QString(100000, QLatin1Char('a'));
        QVERIFY(!r.passt(lang, QStringLiteral("other"), false, {}));
        QVERIFY(r._re->isValid());
        QVERIFY(r.passt(lang + QLatin1Char('b'), QStringLiteral("other"), false, {}));
        // Nine "a^" pieces over fifty thousand letters and a missing x must also be refused.
        const RegelTabelle t2 = parse(QStringLiteral("||a.com/*a^*a^*a^*a^*a^*a^*a^*a^*a^*x|"));
        QVERIFY(!t2.begin()->first().passt(QString(50000, QLatin1Char('a')) + QStringLiteral("/a/"),
                                           QStringLiteral("other"), false, {}));
    }

    // A host lies in a set when it equals an entry or ends with a dot followed by an entry; a mere
    // suffix of the text like "badexample.com" does not count.
    void domain_in_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("menge");
        QTest::addColumn<bool>("erwartet");
        QTest::newRow("tld") << "a.b.example.com" << "com" << true;
        QTest::newRow("keine elternstufe") << "a.b.example.com" << "b.example" << false;
        QTest::newRow("ganz") << "a.b.example.com" << "a.b.example.com" << true;
        QTest::newRow("mitte") << "a.b.example.com" << "x.y,example.com" << true;
        QTest::newRow("teilwort") << "badexample.com" << "example.com" << false;
        // The set here is built by splitting "", so it holds one empty string, which the empty
        // host matches.
        QTest::newRow("leer gegen leer") << "" << "" << true;
        QTest::newRow("leer") << "" << "com" << false;
    }
    void domain_in()
    {
        QFETCH(QString, host);
        QFETCH(QString, menge);
        QFETCH(bool, erwartet);
        QSet<QString> m;
        for (const QString &s : menge.split(QLatin1Char(',')))
            m.insert(s);
        QCOMPARE(_domain_in(host, m), erwartet);
    }

    // The summary never rules out a host that lies in the set, and rules out
    // most hosts that lie elsewhere (it is seeded per process, so this counts).
    void domain_zusammenfassung()
    {
        // The entries include a top-level name, two-level names and the empty string.
        const QStringList eintraege{QStringLiteral("example.com"), QStringLiteral("b.example.org"),
                                    QStringLiteral("de"), QStringLiteral(""), QStringLiteral("x.co.uk")};
        const QStringList hosts{QStringLiteral("example.com"),   QStringLiteral("a.example.com"),
                                QStringLiteral("a.b.example.org"), QStringLiteral("z.de"),
                                QStringLiteral(""),              QStringLiteral("host.mit.punkt."),
                                QStringLiteral("w.x.co.uk"),     QStringLiteral("co.uk")};
        // For each single-entry set, every host the set accepts must share a bit between the
        // entry's summary and the host's summary.
        for (const QString &e : eintraege) {
            const QSet<QString> m{e};
            for (const QString &h : hosts)
                if (_domain_in(h, m))
                    QVERIFY2(::domain_zeichen(e) & host_zeichen(h), qPrintable(e + QLatin1String(" / ") + h));
        }
        // For a set of two unrelated entries, at least 60 of 100 hosts from elsewhere must share
        // no bit with it.
        const quint32 menge = ::domain_zeichen(QStringLiteral("ghostbin.me")) | ::domain_zeichen(QStringLiteral("up-load.io"));
        int ausgeschlossen = 0;
        for (int i = 0; i < 100; ++i)
            ausgeschlossen += !(menge & host_zeichen(QStringLiteral("www.seite%1.test%1").arg(i)));
        QVERIFY2(ausgeschlossen >= 60, qPrintable(QString::number(ausgeschlossen)));
    }

    // Whether the direct scan may read a URL rest: ASCII without control
    // characters, at every position of a long rest.
    void rest_einfach()
    {
        const QString grund = QStringLiteral("/ads/banner.js?x=1&y=%20~_!");
        QVERIFY(UrlRest(grund).einfach());
        // An empty rest counts as simple.
        QVERIFY(UrlRest(QString()).einfach());
        // Putting NUL, newline, U+001F or any of the tested non-ASCII units at any position makes
        // the rest not simple.
        for (const char16_t c : {u'\u0000', u'\n', u'\u001f', u'\u0080', u'\u00e9', u'\u8000', u'\uffff'})
            for (qsizetype i = 0; i < grund.size(); ++i) {
                QString t = grund;
                t[i] = QChar(c);
                QVERIFY2(!UrlRest(t).einfach(), qPrintable(QStringLiteral("%1 an %2").arg(int(c)).arg(i)));
            }
        QString t = grund;
        // Space and U+007F are both still accepted.
        t[2] = QChar(u' ');
        t[12] = QChar(u'\u007f');
        QVERIFY(UrlRest(t).einfach());
    }

    // TYPEN holds 10 names, every alias points into it, and TypMenge::index returns each name's
    // position.
    void tabellen_typen()
    {
        QCOMPARE(TYPEN.size(), size_t(10));
        for (const TypAlias &a : TYP_ALIAS)
            QVERIFY(std::find(TYPEN.begin(), TYPEN.end(), a.typ) != TYPEN.end());
        for (std::size_t i = 0; i < TYPEN.size(); ++i)
            QCOMPARE(TypMenge::index(QString::fromLatin1(TYPEN[i].data(), qsizetype(TYPEN[i].size()))), int(i));
        // index matches exactly and case-sensitively, and it does not resolve aliases such as xhr.
        for (const char *kein : {"", "Script", "scrip", "scripts", "xhr", "imagé", "other "})
            QCOMPARE(TypMenge::index(QString::fromUtf8(kein)), -1);
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstRegel)
#include "tst_regel.moc"
