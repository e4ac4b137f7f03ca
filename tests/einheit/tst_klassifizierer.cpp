// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/klassifizierer.h"

#include <QTest>

namespace {

// Gives each container of one _verarbeite call a home, so a test can feed lines through rein and
// compare the outcome as strings from bild and zusatz_bild.
struct Behaelter
{
    QSet<QString> d;
    RegelTabelle r;
    RegelTabelle a;
    QStringList g;
    KosmetikTabelle k;
    KosmetikZusatz z;
    // Off by default, so the zeile rows run without z; zusatz switches it on before its first
    // rein.
    bool mit_zusatz = false;

    // The seventh argument is always nullptr here, and z is handed over only while mit_zusatz is
    // set, so in the zeile test z stays empty.
    void rein(QStringView zeile) { _verarbeite(zeile, d, r, a, g, k, nullptr, mit_zusatz ? &z : nullptr); }

    // What element hiding got beyond plain rules: "X:text" generic
    // exception, "Y:domain=text" site exception, "N:text|a,b" generic rule
    // leaving out sites, "M:domain=site text", "E:plan" generic extended,
    // "F:domain=plan", "O:domain=option".
    QStringList zusatz_bild() const
    {
        QStringList b;
        // Flattens a table into one line per key and value: key a.de with values #ad and .x under
        // "Y:" gives "Y:a.de=#ad" and "Y:a.de=.x". The colon is part of art.
        const auto tabelle = [&](const char *art, const KosmetikTabelle &t) {
            for (auto it = t.cbegin(); it != t.cend(); ++it)
                for (const QString &s : *it)
                    b << QLatin1String(art) + it.key() + QLatin1Char('=') + s;
        };
        // zusatz_bild is not sorted itself; zusatz sorts it together with bild before comparing.
        for (const QString &s : z.generisch_ausnahmen)
            b << QStringLiteral("X:") + s;
        tabelle("Y:", z.ausnahmen);
        // Each element pairs a text with its list of left-out sites, so ".ad" with a.de and b.de
        // prints as "N:.ad|a.de,b.de".
        for (const auto &[text, ausser] : z.generisch_ausser)
            b << QStringLiteral("N:") + text + QLatin1Char('|') + ausser.join(QLatin1Char(','));
        // Extended entries share the "N:" prefix with plain ones, so only the text tells them
        // apart: in the expected rows the extended text is the printed plan starting with "[[".
        for (const auto &[text, ausser] : z.erweitert_generisch_ausser)
            b << QStringLiteral("N:") + text + QLatin1Char('|') + ausser.join(QLatin1Char(','));
        tabelle("M:", z.ausser);
        for (const QString &s : z.erweitert_generisch)
            b << QStringLiteral("E:") + s;
        tabelle("F:", z.erweitert);
        tabelle("O:", z.seiten_optionen);
        return b;
    }

    // A compact picture of everything that was added, for table comparisons:
    // "D:name", "R:domain", "A:domain", "G:selector", "K:domain=selector", sorted.
    QStringList bild() const
    {
        QStringList b;
        for (const QString &s : d)
            b << QStringLiteral("D:") + s;
        // Only the key is printed, once per rule stored under it, so two rules under one key show
        // as two equal lines and the rule contents are not compared.
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            for (qsizetype i = 0; i < it->size(); ++i)
                b << QStringLiteral("R:") + it.key();
        for (auto it = a.cbegin(); it != a.cend(); ++it)
            for (qsizetype i = 0; i < it->size(); ++i)
                b << QStringLiteral("A:") + it.key();
        for (const QString &s : g)
            b << QStringLiteral("G:") + s;
        for (auto it = k.cbegin(); it != k.cend(); ++it)
            for (const QString &s : *it)
                b << QStringLiteral("K:") + it.key() + QLatin1Char('=') + s;
        // QSet iteration order is unspecified, so sorting makes the picture depend only on what
        // was added; zeile sorts its expected list the same way.
        b.sort();
        return b;
    }
};

} // namespace

class TstKlassifizierer : public QObject
{
    Q_OBJECT

private slots:
    // Each row is one input line and every entry bild should show for it; rows expecting nothing
    // use nichts.
    void zeile_data()
    {
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<QStringList>("erwartet");
        const QStringList nichts;
        // Builds the single "D:" entry expected when a line is taken as a name.
        auto D = [](const char *s) { return QStringList{QStringLiteral("D:") + QString::fromUtf8(s)}; };

        // Hosts format.
        QTest::newRow("hosts mit kommentar") << "0.0.0.0 ads.example.com # tracker" << D("ads.example.com");
        // Tab separator, trailing dot, line ending and upper case are all normalised: the name is
        // stored in lower case without its final dot.
        QTest::newRow("hosts tab gross punkt") << "127.0.0.1\tAds.Example.COM.\r\n" << D("ads.example.com");
        // Only the first name after the address counts; b.example.com is dropped.
        QTest::newRow("hosts dritte spalte") << "0.0.0.0 a.example.com b.example.com" << D("a.example.com");
        QTest::newRow("hosts punkte vorn") << "0.0.0.0 ..x.example.com" << D("x.example.com");
        QTest::newRow("hosts localhost") << "127.0.0.1 localhost" << nichts;
        QTest::newRow("hosts adresse") << "0.0.0.0 0.0.0.0" << nichts;
        // Digits of other scripts do not make a name.
        QTest::newRow("hosts arabische ziffern") << "0.0.0.0 \u0661\u0662.\u0663" << nichts;
        QTest::newRow("hosts allein") << "0.0.0.0" << nichts;
        // The address must be followed by a blank; glued-on text is not split off.
        QTest::newRow("hosts ohne blank") << "0.0.0.0example.com" << nichts;
        QTest::newRow("hosts ohne punkt") << "0.0.0.0 intranet" << nichts;
        // A '#' right after the address turns the rest into a comment, so y.com is not picked up
        // either.
        QTest::newRow("hosts kommentar direkt") << "0.0.0.0#x.com y.com" << nichts;
        // A line starting with an address is never read as element hiding, even when the rest
        // looks like "##.ad".
        QTest::newRow("hosts geht nie weiter") << "0.0.0.0 ##.ad" << nichts;
        QTest::newRow("ipv6 localhost") << "::1 localhost" << nichts;
        QTest::newRow("broadcast") << "255.255.255.255 broadcasthost" << nichts;

        // Comments and headers.
        QTest::newRow("raute kommentar") << "# Titel" << nichts;
        // Without z an element-hiding exception leaves every container empty; the zusatz row of
        // the same line yields "X:.ad".
        QTest::newRow("ausnahme kosmetik") << "#@#.ad" << nichts;
        QTest::newRow("ausrufezeichen") << "! Kommentar" << nichts;
        QTest::newRow("kopf") << "[Adblock Plus 2.0]" << nichts;
        QTest::newRow("leer") << "   \t " << nichts;
        // The extended, style and script separators add nothing to the plain containers.
        QTest::newRow("erweiterte arten") << "example.com#?#.ad:-abp-has(.x)" << nichts;
        QTest::newRow("stil art") << "example.com#$#.ad { }" << nichts;
        QTest::newRow("skript art") << "example.com#%#//scriptlet" << nichts;
        // Unlike the "||a.com##.ad" row further down, a "#@#" behind a network-rule start adds
        // nothing at all.
        QTest::newRow("netzregel mit marker") << "||a.com/#@#x" << nichts;

        // Element hiding.
        QTest::newRow("generisch raute") << "###banner" << QStringList{"G:#banner"};
        // Blanks on both sides of the selector are cut off.
        QTest::newRow("generisch getrimmt") << "##  .ad  " << QStringList{"G:.ad"};
        // Plain :has passes as an ordinary generic selector, while :has-text in the next row is
        // refused without z.
        QTest::newRow("has erlaubt") << "##div:has(> .ad)" << QStringList{"G:div:has(> .ad)"};
        QTest::newRow("has-text") << "##div:has-text(Anzeige)" << nichts;
        // Style blocks, CSS comments, :xpath, +js and an all-blank selector are all refused.
        QTest::newRow("stil") << "##.ad { color: red }" << nichts;
        QTest::newRow("kommentar im selektor") << "##.ad/*x*/" << nichts;
        QTest::newRow("marker xpath") << "##:xpath(//div)" << nichts;
        QTest::newRow("marker js") << "example.com##+js(noeval)" << nichts;
        QTest::newRow("leerer selektor") << "example.com##  " << nichts;
        // Each listed domain gets its own entry with the same selector.
        QTest::newRow("zwei domains") << "example.com,example.org##.ad"
                                      << QStringList{"K:example.com=.ad", "K:example.org=.ad"};
        // The domain is lowercased; the selector keeps its case.
        QTest::newRow("domain gross") << "Example.COM##.Ad" << QStringList{"K:example.com=.Ad"};
        // Repeated domains are not merged: both entries are kept.
        QTest::newRow("domain doppelt") << "a.de,a.de##.x" << QStringList{"K:a.de=.x", "K:a.de=.x"};
        // Without z a negated domain drops the whole line, example.com included; the zusatz rows
        // show how such lines are split when z is given.
        QTest::newRow("negierte domain") << "example.com,~shop.example.com##.ad" << nichts;
        // A path after the domain, or an empty entry in the list, drops the line.
        QTest::newRow("domain mit pfad") << "example.com/path##.ad" << nichts;
        QTest::newRow("leerer eintrag") << "a.de,##.ad" << nichts;
        // Domains are not trimmed, so the entry is keyed " b.de"; after sorting it comes first
        // because a blank sorts before letters.
        QTest::newRow("blank nicht getrimmt") << "a.de, b.de##.ad" << QStringList{"K: b.de=.ad", "K:a.de=.ad"};
        // The text before "##" is taken as domains as it stands, even when it starts like a
        // network rule or an exception.
        QTest::newRow("kosmetik vor netz") << "||a.com##.ad" << QStringList{"K:||a.com=.ad"};
        QTest::newRow("kosmetik vor ausnahme") << "@@a.com##.ad" << QStringList{"K:@@a.com=.ad"};
        // The selector limit is 300 characters: 300 pass, 301 drop the line.
        QTest::newRow("300 zeichen") << "##" + QString(300, QLatin1Char('a')) << QStringList{"G:" + QString(300, 'a')};
        QTest::newRow("301 zeichen") << "##" + QString(301, QLatin1Char('a')) << nichts;
        // 300 characters outside the BMP are 600 UTF-16 units and still allowed.
        QString emoji;
        for (int i = 0; i < 300; ++i)
            emoji += QString::fromUcs4(U"\U0001F600", 1);
        QTest::newRow("300 emoji") << "##" + emoji << QStringList{"G:" + emoji};

        // Network rules.
        QTest::newRow("ausnahme") << "@@||example.com^$script" << QStringList{"A:example.com"};
        QTest::newRow("regel") << "||ads.example.com^" << QStringList{"R:ads.example.com"};
        // Every other network-rule shape: filed under a token of its pattern.
        QTest::newRow("ausnahme regex") << "@@/banner/" << QStringList{"A:~"};
        QTest::newRow("ausnahme pfad") << "@@/banner/ok.js" << QStringList{"A:~banner"};
        QTest::newRow("pfadregel") << "/fbevents.js" << QStringList{"R:~fbevents"};
        QTest::newRow("pfad mit bindestrich") << "-didomi.js" << QStringList{"R:~didomi"};
        QTest::newRow("pfad mit punkt") << ".skimlinks.js" << QStringList{"R:~skimlinks"};
        QTest::newRow("teilregel") << "/adsct?" << QStringList{"R:~adsct"};
        QTest::newRow("domain teil") << "||adservice.google.*/adsid/" << QStringList{"R:~adservice"};
        // A rule made only of options is keyed "@" plus its domain option.
        QTest::newRow("nur optionen") << "$popup,domain=a.de" << QStringList{"R:@a.de"};
        QTest::newRow("adressanker") << "|https://a.com/" << QStringList{"R:~https"};
        // "||" alone has no pattern, and a blank after "@@" is refused.
        QTest::newRow("doppelstrich allein") << "||" << nichts;
        QTest::newRow("ausnahme mit blank") << "@@ ||a.com^" << nichts;

        // Plain domain lines.
        QTest::newRow("domain gross") << "Example.COM" << D("example.com");
        // "ads.js" passes as a name, as does "x.a-" further down.
        QTest::newRow("ads.js") << "ads.js" << D("ads.js");
        // localhost is dropped here just as in the hosts rows.
        QTest::newRow("localhost") << "localhost" << nichts;
        // Lines that fail as a name fall back to network rules, keyed as the expected lists show:
        // a leading dot, a one-letter ending, an underscore, a path or a trailing dot.
        QTest::newRow("nur tld") << ".com" << QStringList{"R:~<com"};
        QTest::newRow("ein zeichen tld") << "a.b" << QStringList{"R:~"};
        QTest::newRow("unterstrich") << "a_b.com" << QStringList{"R:~<com"};
        // A name in its international form is kept as the lists and the engine write it.
        QTest::newRow("umlaut") << "bücher.de" << D("xn--bcher-kva.de");
        // Two names on one line are refused.
        QTest::newRow("mit blank") << "a.com b.com" << nichts;
        QTest::newRow("pfad") << "/ads/banner" << QStringList{"R:~ads"};
        QTest::newRow("punkt am ende") << "example.com." << QStringList{"R:~>ple"};
        QTest::newRow("bindestrich tld") << "x.a-" << D("x.a-");
        // The explicit length keeps the embedded NUL in the string; such a line is not a name and
        // falls back to a network rule.
        QTest::newRow("nul") << QString::fromUtf16(u"exa\0mple.com", 12) << QStringList{"R:~mple"};
    }
    // bild is sorted, so the expected list is sorted too and rows may list entries in any order.
    void zeile()
    {
        QFETCH(QString, zeile);
        QFETCH(QStringList, erwartet);
        Behaelter b;
        b.rein(zeile);
        erwartet.sort();
        QCOMPARE(b.bild(), erwartet);
    }

    // With the further containers: exceptions, left-out sites, extended
    // selectors and page options; what plain rules come of a line as well.
    void zusatz_data()
    {
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<QStringList>("erwartet");
        const QStringList nichts;
        // Turns UTF-8 literals into a QStringList for the expected rows.
        const auto L = [](std::initializer_list<const char *> l) {
            QStringList aus;
            for (const char *s : l)
                aus << QString::fromUtf8(s);
            return aus;
        };
        // Exceptions.
        QTest::newRow("ausnahme generisch") << "#@#.ad" << L({"X:.ad"});
        QTest::newRow("ausnahme seite") << "a.de,b.de#@##ad" << L({"Y:a.de=#ad", "Y:b.de=#ad"});
        // A negated site, or an empty selector, gives no exception.
        QTest::newRow("ausnahme negiert") << "~a.de#@#.ad" << nichts;
        QTest::newRow("ausnahme leer") << "a.de#@#" << nichts;
        // A :has exception is stored twice for the site, as the plan and as the raw selector.
        QTest::newRow("ausnahme has beides")
            << "a.de#@#div:has(.x)" << L({"Y:a.de=[[\"alle\",\"div\"],[\"hat\",[[\"unter\",\".x\"]]]]", "Y:a.de=div:has(.x)"});
        // The "#@?#" form stores only the plan.
        QTest::newRow("ausnahme ubo") << "a.de#@?#.x:has-text(y)"
                                      << L({"Y:a.de=[[\"alle\",\".x\"],[\"text\",\"y\"]]"});
        // Sites left out.
        QTest::newRow("generisch ohne") << "~a.de,~b.de##.ad" << L({"N:.ad|a.de,b.de"});
        // A negated domain under a listed one becomes an "M:" entry keyed by the left-out site,
        // its value the parent domain, a blank and the selector; the listed domains keep their
        // "K:" entries.
        QTest::newRow("seite ohne") << "a.de,~x.a.de,~y.b.de,b.de##.ad"
                                    << L({"K:a.de=.ad", "K:b.de=.ad", "M:x.a.de=a.de .ad", "M:y.b.de=b.de .ad"});
        // A negated domain not under any listed one is dropped: b.de is foreign, and xa.de merely
        // ends in a.de without being a subdomain of it.
        QTest::newRow("ohne fremde") << "a.de,~b.de##.ad" << L({"K:a.de=.ad"});
        QTest::newRow("ohne nur endung") << "a.de,~xa.de##.ad" << L({"K:a.de=.ad"});
        // "~" with no name adds nothing.
        QTest::newRow("tilde allein") << "~##.ad" << nichts;
        // Extended selectors.
        QTest::newRow("erweitert has") << "a.de#?#div:-abp-has(> span.x)"
                                       << L({"F:a.de=[[\"alle\",\"div\"],[\"hat\",[[\"unter\",\"> span.x\"]]]]"});
        // A selector after the pseudo-class continues the plan as an "unter" step.
        QTest::newRow("erweitert text generisch") << "#?#.b:-abp-contains(Anzeige) > i"
                                                  << L({"E:[[\"alle\",\".b\"],[\"text\",\"Anzeige\"],[\"unter\",\"> i\"]]"});
        // A /.../ argument becomes a "re" step with pattern and flags split apart.
        QTest::newRow("erweitert regex") << "a.de#?#p:has-text(/an(zei)ge/i)"
                                         << L({"F:a.de=[[\"alle\",\"p\"],[\"re\",\"an(zei)ge\",\"i\"]]"});
        // A compound glued to the closing parenthesis, ".k" here, becomes a "passt" step.
        QTest::newRow("erweitert verschachtelt")
            << "a.de#?#div:-abp-has(span:-abp-contains(Werbung)).k"
            << L({"F:a.de=[[\"alle\",\"div\"],[\"hat\",[[\"unter\",\"span\"],[\"text\",\"Werbung\"]]],"
                  "[\"passt\",\".k\"]]"});
        QTest::newRow("erweitert apostroph") << "a.de#?#p:-abp-contains(Don't)"
                                             << L({"F:a.de=[[\"alle\",\"p\"],[\"text\",\"Don't\"]]"});
        // A combinator right before the pseudo-class gets an implied "*", so "div > " becomes "div
        // > *".
        QTest::newRow("erweitert nach kombinator") << "#?#div > :-abp-contains(x)"
                                                   << L({"E:[[\"alle\",\"div > *\"],[\"text\",\"x\"]]"});
        // "#?#" without any extended pseudo-class falls back to a plain site entry.
        QTest::newRow("erweitert ohne pseudo") << "a.de#?#.x" << L({"K:a.de=.x"});
        // "##" with :has-text is read as extended as well.
        QTest::newRow("erweitert nach doppelraute") << "a.de##.x:has-text(y)"
                                                    << L({"F:a.de=[[\"alle\",\".x\"],[\"text\",\"y\"]]"});
        // Negated sites of an extended rule give an "N:" entry holding the plan.
        QTest::newRow("erweitert ohne") << "~a.de#?#.x:has-text(y)"
                                        << L({"N:[[\"alle\",\".x\"],[\"text\",\"y\"]]|a.de"});
        // Through "zu tief" every row is refused: unbalanced or empty parentheses, a broken regex,
        // use inside :not, a selector list, a sibling combinator first in :-abp-has, and six
        // nested :has levels.
        QTest::newRow("offen") << "a.de#?#div:-abp-has(.x" << nichts;
        QTest::newRow("zu viel zu") << "a.de#?#div:-abp-has(.x))" << nichts;
        QTest::newRow("text offen") << "a.de#?#div:-abp-contains(a(b)" << nichts;
        QTest::newRow("leeres has") << "a.de#?#div:-abp-has()" << nichts;
        QTest::newRow("regex kaputt") << "a.de#?#p:has-text(/[/)" << nichts;
        QTest::newRow("leerer text") << "a.de#?#div:-abp-contains()" << nichts;
        QTest::newRow("im not") << "a.de#?#div:not(:-abp-contains(x))" << nichts;
        QTest::newRow("liste") << "a.de#?#.a:-abp-has(.b), .c" << nichts;
        QTest::newRow("geschwister im has") << "a.de#?#.a:-abp-has(+ .c)" << nichts;
        QTest::newRow("zu tief") << "a.de#?#a:has(b:has(c:has(d:has(e:has(f:has(g))))))" << nichts;
        // A ')' inside a quoted attribute value closes nothing; the quotes come out escaped in the
        // printed plan.
        QTest::newRow("klammer im attribut")
            << "a.de#?#a[title=\")\"]:has-text(x)" << L({"F:a.de=[[\"alle\",\"a[title=\\\")\\\"]\"],[\"text\",\"x\"]]"});
        // A style block after an extended selector drops the line.
        QTest::newRow("stil im erweiterten") << "a.de#?#div:has-text(x) { color: red }" << nichts;
        // A blank before the pseudo-class is a descendant step with an implied "*".
        QTest::newRow("blank vor pseudo")
            << "#?#div:-abp-has(.a) :-abp-contains(x)"
            << L({"E:[[\"alle\",\"div\"],[\"hat\",[[\"unter\",\".a\"]]],[\"unter\",\"*\"],"
                  "[\"text\",\"x\"]]"});
        QTest::newRow("blank vor pseudo unten") << "#?#div:-abp-has(.a) > b :-abp-contains(x)"
                                                << L({"E:[[\"alle\",\"div\"],[\"hat\",[[\"unter\",\".a\"]]],"
                                                      "[\"unter\",\"> b *\"],[\"text\",\"x\"]]"});
        // ":-abp-properties()": the pattern as a regular expression that minds no case.
        QTest::newRow("properties") << "a.de#?#:-abp-properties(width: 1px)"
                                    << L({"F:a.de=[[\"alle\",\"*\"],[\"stil\",\"width: 1px\",\"i\"]]"});
        // Blanks and '*' at either end are cut and each remaining run of '*' turns into ".*": "**"
        // gives one ".*", and " *px" gives " .*px".
        QTest::newRow("properties luecken")
            << "#?#div:-abp-properties( *width: 300px;**height: *px;* )"
            << L({"E:[[\"alle\",\"div\"],[\"stil\",\"width: 300px;.*height: .*px;\",\"i\"]]"});
        // Regex metacharacters in a plain pattern are escaped with a backslash.
        QTest::newRow("properties zeichen") << "#?#:-abp-properties(content: \"a.b(c)?[d]+{e}|$^/\\\"\")"
                                            << L({"E:[[\"alle\",\"*\"],[\"stil\",\"content: "
                                                  "\\\"a\\\\.b\\\\(c\\\\)\\\\?\\\\[d\\\\]\\\\+\\\\{e\\\\}"
                                                  "\\\\|\\\\$\\\\^\\\\/\\\\\\\\\\\"\\\"\",\"i\"]]"});
        // A /.../ pattern is taken as a regex as written, and 'i' is still added to its flags, "m"
        // becoming "mi".
        QTest::newRow("properties regex")
            << "a.de#?#.k:-abp-properties(/width: \\d+px/)"
            << L({"F:a.de=[[\"alle\",\".k\"],[\"stil\",\"width: \\\\d+px\",\"i\"]]"});
        QTest::newRow("properties regex flags")
            << "a.de#?#:-abp-properties(/^width/m)"
            << L({"F:a.de=[[\"alle\",\"*\"],[\"stil\",\"^width\",\"mi\"]]"});
        QTest::newRow("properties im has") << "a.de#?#div:-abp-has(> :-abp-properties(width: 1px)) > i"
                                           << L({"F:a.de=[[\"alle\",\"div\"],[\"hat\",[[\"unter\",\"> "
                                                 "*\"],[\"stil\",\"width: 1px\",\"i\"]]],"
                                                 "[\"unter\",\"> i\"]]"});
        // Broken, empty, blank, wildcard-only, unclosed and :not-wrapped patterns are refused, as
        // is one of 100 KB.
        QTest::newRow("properties regex kaputt") << "a.de#?#:-abp-properties(/[/)" << nichts;
        QTest::newRow("properties leer") << "a.de#?#:-abp-properties()" << nichts;
        QTest::newRow("properties blank") << "a.de#?#:-abp-properties(  )" << nichts;
        QTest::newRow("properties nur luecken") << "a.de#?#:-abp-properties(**)" << nichts;
        QTest::newRow("properties offen") << "a.de#?#:-abp-properties(width: 1px" << nichts;
        QTest::newRow("properties klammer offen") << "a.de#?#:-abp-properties(url(a)" << nichts;
        QTest::newRow("properties im not") << "a.de#?#div:not(:-abp-properties(width: 1px))" << nichts;
        QTest::newRow("properties 100 kb") << QStringLiteral("a.de#?#:-abp-properties(") +
                                                  QString(100 * 1024, QLatin1Char('a')) + QLatin1Char(')')
                                           << nichts;
        // "+" and "~" after an extended pseudo-class: siblings, one compound a step.
        QTest::newRow("geschwister danach")
            << "a.de#?#.a:-abp-has(.b) + .c"
            << L({"F:a.de=[[\"alle\",\".a\"],[\"hat\",[[\"unter\",\".b\"]]],[\"neben\",\".c\"]]"});
        QTest::newRow("geschwister folgend")
            << "#?#.x:-abp-contains(Anzeige) ~ .y"
            << L({"E:[[\"alle\",\".x\"],[\"text\",\"Anzeige\"],[\"folgend\",\".y\"]]"});
        QTest::newRow("geschwister dann unten")
            << "a.de#?#div:-abp-has(> a.ad) + div > span.x"
            << L({"F:a.de=[[\"alle\",\"div\"],[\"hat\",[[\"unter\",\"> "
                  "a.ad\"]]],[\"neben\",\"div\"],[\"unter\",\"> span.x\"]]"});
        // A "~" inside a quoted attribute is not a combinator, and each combinator starts its own
        // step.
        QTest::newRow("geschwister kette") << "a.de#?#.a:-abp-has(.b).k+.c~p[title='a ~ b'] .z"
                                           << L({"F:a.de=[[\"alle\",\".a\"],[\"hat\",[[\"unter\",\".b\"]]],["
                                                 "\"passt\",\".k\"],[\"neben\",\".c\"],"
                                                 "[\"folgend\",\"p[title='a ~ b']\"],[\"unter\",\".z\"]]"});
        // A sibling combinator before a bare pseudo-class also gets the implied "*".
        QTest::newRow("geschwister vor pseudo") << "a.de#?#.a:-abp-has(.b) + :-abp-contains(x)"
                                                << L({"F:a.de=[[\"alle\",\".a\"],[\"hat\",[[\"unter\",\".b\"]"
                                                      "]],[\"neben\",\"*\"],[\"text\",\"x\"]]"});
        QTest::newRow("geschwister mit pseudo")
            << "a.de#?#.a:-abp-contains(x) ~ div:-abp-has(.y)"
            << L({"F:a.de=[[\"alle\",\".a\"],[\"text\",\"x\"],[\"folgend\",\"div\"],[\"hat\",[[\"unter\",\"."
                  "y\"]]]]"});
        QTest::newRow("geschwister darunter pseudo")
            << "a.de#?#.a:-abp-contains(x) + div :-abp-contains(y)"
            << L({"F:a.de=[[\"alle\",\".a\"],[\"text\",\"x\"],[\"neben\",\"div\"],[\"unter\",\"*\"],["
                  "\"text\",\"y\"]]"});
        QTest::newRow("geschwister im has danach") << "a.de#?#div:-abp-has(> a:-abp-contains(x) + b)"
                                                   << L({"F:a.de=[[\"alle\",\"div\"],[\"hat\",[[\"unter\",\">"
                                                         " a\"],[\"text\",\"x\"],[\"neben\",\"b\"]]]]"});
        QTest::newRow("geschwister verschachtelt")
            << "a.de#?#div:-abp-has(p:-abp-has(b) ~ i) + span"
            << L({"F:a.de=[[\"alle\",\"div\"],[\"hat\",[[\"unter\",\"p\"],[\"hat\",[[\"unter\",\"b\"]]],["
                  "\"folgend\",\"i\"]]],"
                  "[\"neben\",\"span\"]]"});
        QTest::newRow("geschwister properties")
            << "a.de#?#:-abp-properties(width: 1px) ~ p"
            << L({"F:a.de=[[\"alle\",\"*\"],[\"stil\",\"width: 1px\",\"i\"],[\"folgend\",\"p\"]]"});
        // A dangling combinator, two combinators in a row, an unclosed bracket, a stray
        // parenthesis, a selector list and a 100 KB tail all drop the line.
        QTest::newRow("kombinator am ende") << "a.de#?#.a:-abp-has(.b) +" << nichts;
        QTest::newRow("kombinator am ende folgend") << "a.de#?#.a:-abp-contains(x) ~ " << nichts;
        QTest::newRow("kombinator am ende im has") << "a.de#?#div:-abp-has(a:-abp-contains(x) ~)" << nichts;
        QTest::newRow("zwei kombinatoren") << "a.de#?#.a:-abp-has(.b) + > .c" << nichts;
        QTest::newRow("zwei geschwister") << "a.de#?#.a:-abp-has(.b) ~ + .c" << nichts;
        QTest::newRow("geschwister offen") << "a.de#?#.a:-abp-has(.b) + .c[x" << nichts;
        QTest::newRow("geschwister zu viel zu") << "a.de#?#.a:-abp-has(.b) + .c)" << nichts;
        QTest::newRow("geschwister liste") << "a.de#?#.a:-abp-has(.b) + .c, .d" << nichts;
        QTest::newRow("geschwister 100 kb")
            << QStringLiteral("a.de#?#.a:-abp-has(.b) + .") + QString(100 * 1024, QLatin1Char('c')) << nichts;
        // Page options of exception rules; the network exception stays.
        QTest::newRow("generichide") << "@@||a.de^$generichide" << L({"A:a.de", "O:a.de=G"});
        QTest::newRow("elemhide") << "@@||a.de^$elemhide" << L({"A:a.de", "O:a.de=E"});
        QTest::newRow("document") << "@@||a.de^$document,subdocument" << L({"A:a.de", "O:a.de=E"});
        // Host and option names match without regard to case.
        QTest::newRow("gross") << "@@||A.De^$GenericHide" << L({"A:a.de", "O:a.de=G"});
        // A path after the host is appended to the option letter.
        QTest::newRow("pfad") << "@@||a.de/suche?$generichide" << L({"A:a.de", "O:a.de=G/suche?"});
        // For "://" patterns the host up to a port colon is used; a partial address, a partial
        // domain or a wildcard host gives no option.
        QTest::newRow("adresse") << "@@://127.0.0.1$generichide" << L({"A:~127", "O:127.0.0.1=G"});
        QTest::newRow("port") << "@@://localhost:$generichide" << L({"A:~localhost", "O:localhost=G"});
        QTest::newRow("teiladresse") << "@@://10.0.0.$generichide" << L({"A:~10"});
        QTest::newRow("teil domain") << "@@||music.amazon.$generichide" << L({"A:~amazon"});
        QTest::newRow("platzhalter") << "@@||www.google.*/search?$generichide" << L({"A:~search"});
        // With a domain option each listed domain gets the option; a negated one gives neither the
        // rule nor an option.
        QTest::newRow("domain option") << "@@$generichide,domain=a.de|b.de"
                                       << L({"A:@a.de", "A:@b.de", "O:a.de=G", "O:b.de=G"});
        QTest::newRow("domain negiert") << "@@$generichide,domain=~a.de" << nichts;
        // third-party keeps the exception but drops the page option, just as an exception without
        // a page option adds none.
        QTest::newRow("dritt") << "@@||a.de^$generichide,third-party" << L({"A:a.de"});
        QTest::newRow("ohne option") << "@@||a.de^$script" << L({"A:a.de"});
    }
    // The extended rows compare bild and zusatz_bild together, so one line may fill plain and
    // extended containers at once.
    void zusatz()
    {
        QFETCH(QString, zeile);
        QFETCH(QStringList, erwartet);
        Behaelter b;
        b.mit_zusatz = true;
        b.rein(zeile);
        QStringList bild = b.bild() + b.zusatz_bild();
        bild.sort();
        erwartet.sort();
        QCOMPARE(bild, erwartet);
    }

    // Generic selectors keep their order and repeats; site selectors are keyed by the exact
    // domain, so y.x.de does not land under x.de.
    void reihenfolge_und_wiederholung()
    {
        Behaelter b;
        for (const char *z : {"##.b", "##.a", "##.b", "x.de##.s1", "y.x.de##.s2", "x.de##.s1"})
            b.rein(QString::fromUtf8(z));
        QCOMPARE(b.g, (QStringList{".b", ".a", ".b"}));
        QCOMPARE(b.k[QStringLiteral("x.de")], (QStringList{".s1", ".s1"}));
    }

    // Pins the local host names and the entry count of KOSMETIK_UNTERSTUETZT_NICHT, so a change to
    // either table must be mirrored here.
    void tabelle_lokal()
    {
        QCOMPARE(LOKALE_HOSTS(), (QSet<QString>{"localhost", "::1", "127.0.0.1"}));
        QCOMPARE(KOSMETIK_UNTERSTUETZT_NICHT.size(), size_t(11));
    }

    void schlechte_eingaben()
    {
        Behaelter b;
        // One line of a megabyte in each shape must neither crash nor add junk.
        const QString mb(1 << 20, QLatin1Char('a'));
        b.rein(mb);
        b.rein(QStringLiteral("##") + mb);
        b.rein(QStringLiteral("||a.com/") + mb);
        b.rein(QStringLiteral("0.0.0.0 ") + mb + QStringLiteral(".com"));
        // Both the pattern and the domain option of this line are a megabyte long; it leaves
        // nothing in r.
        b.rein(QStringLiteral("||") + mb + QStringLiteral(".com^$domain=") + mb);
        QString viel = QStringLiteral("||a.com^$domain=");
        // 5000 included and 5000 negated domains; the trailing '|' leaves an empty last entry that
        // counts in neither list.
        for (int i = 0; i < 5000; ++i)
            viel += QStringLiteral("d%1.de|~e%1.de|").arg(i);
        b.rein(viel);
        QCOMPARE(b.g.size(), 0);
        QCOMPARE(b.d.size(), 1); // the long hosts name
        // Patterns of a megabyte are dropped; a long site list is kept whole.
        QCOMPARE(b.r.size(), 1);
        QCOMPARE(b.r[QStringLiteral("a.com")].size(), 1);
        // incl holds the plain domains and excl the negated ones.
        QCOMPARE(b.r[QStringLiteral("a.com")][0].incl.size(), 5000);
        QCOMPARE(b.r[QStringLiteral("a.com")][0].excl.size(), 5000);
    }
};

QTEST_GUILESS_MAIN(TstKlassifizierer)
#include "tst_klassifizierer.moc"
