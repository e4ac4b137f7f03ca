// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/einstellungen.h"
#include "page/seite.h"
#include "page/skript.h"

#include <QTest>

// Tests the helpers that build the injected page scripts: JSON text literals, template filling,
// the split of cosmetic rules into keyed pieces, the bit filter, and the script and permission
// helpers.
class TestSkript : public QObject
{
    Q_OBJECT

private slots:
    void json_text_data()
    {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("leer") << QString() << QStringLiteral("\"\"");
        QTest::newRow("ascii") << QStringLiteral(".werbung{display:none!important}")
                               << QStringLiteral("\".werbung{display:none!important}\"");
        QTest::newRow("anfuehrung") << QStringLiteral("[title=\"a\"]") << QStringLiteral("\"[title=\\\"a\\\"]\"");
        QTest::newRow("backslash") << QStringLiteral("a\\b") << QStringLiteral("\"a\\\\b\"");
        // These five control characters use their short escapes.
        QTest::newRow("steuerzeichen") << QStringLiteral("\b\f\n\r\t") << QStringLiteral("\"\\b\\f\\n\\r\\t\"");
        // Other control characters, NUL included, use the four-digit form.
        QTest::newRow("andere steuerzeichen") << QString(QChar(0x01)) + QChar(0x1f) + QChar(0)
                                              << QStringLiteral("\"\\u0001\\u001f\\u0000\"");
        // DEL is escaped even though it lies in the ASCII range.
        QTest::newRow("del") << QString(QChar(0x7f)) << QStringLiteral("\"\\u007f\"");
        QTest::newRow("umlaut") << QStringLiteral("Grüße") << QStringLiteral("\"Gr\\u00fc\\u00dfe\"");
        // U+2028 and U+2029 come out escaped, so no raw line separator lands in the script source.
        QTest::newRow("zeilentrenner") << QString(QChar(0x2028)) + QChar(0x2029)
                                       << QStringLiteral("\"\\u2028\\u2029\"");
        // A character outside the BMP is written as its two UTF-16 surrogates.
        QTest::newRow("surrogatpaar") << QStringLiteral("😀") << QStringLiteral("\"\\ud83d\\ude00\"");
        // A lone surrogate is escaped as it is, not dropped or replaced.
        QTest::newRow("einzelnes surrogat") << QString(QChar(0xd800)) << QStringLiteral("\"\\ud800\"");
        // The forward slash is left unescaped.
        QTest::newRow("schraegstrich bleibt") << QStringLiteral("</style>") << QStringLiteral("\"</style>\"");
        // Text that looks like a template placeholder passes through unchanged.
        QTest::newRow("platzhalter im css") << QStringLiteral("__CSS__") << QStringLiteral("\"__CSS__\"");
    }
    void json_text()
    {
        QFETCH(QString, eingabe);
        QFETCH(QString, erwartet);
        // The :: prefix picks the free function, not this slot of the same name.
        QCOMPARE(::json_text(eingabe), erwartet);
    }

    // Whatever comes in: printable ASCII out, and a JSON reader gets the text back.
    void json_text_rundreise()
    {
        QString alle;
        // Every code point below 0x3000 except the surrogate range, so the string is valid UTF-16.
        // Astral letters, quotes and backslashes are added after it.
        for (char32_t c = 0; c < 0x3000; ++c)
            if (c < 0xd800 || c > 0xdfff)
                alle += QString::fromUcs4(&c, 1);
        alle += QStringLiteral("𝔘𝔫𝔦𝔠𝔬𝔡𝔢 \"\\\\\"");
        const QString literal = ::json_text(alle);
        for (const QChar c : literal)
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() < 0x7f, qPrintable(QString::number(c.unicode(), 16)));
        const QByteArray utf8 = literal.toUtf8();
        // Parsed with no callback and exceptions turned off, so bad input fails the is_string
        // check below instead of throwing.
        const Json gelesen = Json::parse(utf8.constBegin(), utf8.constEnd(), nullptr, false);
        QVERIFY(gelesen.is_string());
        // Decoding the parsed UTF-8 must give back exactly the original text.
        QCOMPARE(QString::fromStdString(gelesen.get<std::string>()), alle);
    }

    void kosmetik_vorlage()
    {
        // The template must hold its CSS placeholder exactly once.
        const QString vorlage = KOSMETIK_JS();
        QVERIFY(!vorlage.isEmpty());
        QCOMPARE(vorlage.count(QStringLiteral("__CSS__")), 1);

        // CSS holding JavaScript-looking text and %1 stays data.
        const QString css = QStringLiteral("a[href*=\"'); alert(1)//%1\"]{display:none!important}");
        // The quote, parenthesis and %1 in the CSS must come out only inside the json_text literal
        // that follows "var css = ". Nothing may be left unfilled.
        const QString skript = kosmetik_skript(css);
        QVERIFY(!skript.contains(QStringLiteral("__CSS__")));
        QVERIFY(skript.contains(QStringLiteral("var css = ") + ::json_text(css) + QLatin1Char(';')));

        // The table of site rules goes in as data as well, even when the CSS
        // spells its placeholder.
        QCOMPARE(vorlage.count(QStringLiteral("__SEITEN__")), 1);
        // The site table is a run of lines, each a newline, a domain, a tab and that domain's CSS.
        const QString seiten = QStringLiteral("\nbeispiel.test\t.x{display:none!important}");
        // The CSS spells ".__SEITEN__", and it must stay as it is; the table is placed only in the
        // template's own slot.
        const QString mit = kosmetik_skript(QStringLiteral(".__SEITEN__{}"), seiten);
        // The table goes in as a function that returns a string literal. The rule ending
        // "{display:none!important}" becomes one raw U+001F there.
        QVERIFY(mit.contains(QStringLiteral("function () { return \"\\nbeispiel.test\\t.x") + QChar(0x1f) +
                             QStringLiteral("\"; }")));
        // Each ending becomes one raw U+001F; what lies between stays escaped data.
        QCOMPARE(seiten_literal(QStringLiteral("\na\t.\"x\"{display:none!important}b{}{display:none!important}")),
                 QStringLiteral("\"\\na\\t.\\\"x\\\"") + QChar(0x1f) + QStringLiteral("b{}") + QChar(0x1f) +
                     QLatin1Char('"'));
        // An empty table gives the empty literal "".
        QCOMPARE(seiten_literal(QString()), QStringLiteral("\"\""));
        // The CSS keeps its placeholder-like text inside its own literal.
        QVERIFY(mit.contains(QStringLiteral("var css = \".__SEITEN__{}\";")));
    }

    // The keys and the site table's lines go to the piece of their hash, the
    // keys of a piece in sorted order, each line whole (the empty domain's
    // too); an empty table makes an empty array.
    void kosmetik_stuecke()
    {
        // 1000 keys, a class and an id selector for each of 500 numbers, sorted as the splitter
        // expects them.
        QStringList keys;
        for (int i = 0; i < 500; ++i)
            keys << QStringLiteral(".k%1").arg(i) << QStringLiteral("#i%1").arg(i);
        keys.sort();
        // Three lines, the first with an empty domain ("\n\t\t?plan"). Each line's domain decides
        // its piece.
        const QString seiten = QStringLiteral("\n\t\t?plan\u001e\na.test\t.x\u001f\nb.a.test\t.y\u001f\t@.x\u001e");
        // The key list is passed space-separated, with a space at each end.
        const auto teile = ::schluessel_stuecke(QLatin1Char(' ') + keys.join(QLatin1Char(' ')) + QLatin1Char(' '));
        QStringList wieder;
        int gefuellt = 0;
        // The vector index is the piece number that the hash check below compares against.
        for (std::size_t i = 0; i < teile.size(); ++i) {
            if (teile[i].isEmpty())
                continue;
            ++gefuellt;
            const QStringList hier = teile[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Each filled piece keeps the same space-framed form as its input.
            QVERIFY(teile[i].startsWith(QLatin1Char(' ')) && teile[i].endsWith(QLatin1Char(' ')));
            QVERIFY(std::is_sorted(hier.begin(), hier.end()));
            for (const QString &k : hier)
                QCOMPARE(kosmetik_hash(k) % KOSMETIK_STUECKE, i);
            wieder << hier;
        }
        // With 1000 keys, more than 50 pieces must get at least one, which checks that keys are
        // spread rather than piled into a few pieces.
        QVERIFY(gefuellt > 50);
        wieder.sort();
        // Taken together, the pieces hold each key exactly once.
        QCOMPARE(wieder, keys);

        const auto zeilen = ::seiten_stuecke(seiten);
        for (const char *zeile : {"\n\t\t?plan\u001e", "\na.test\t.x\u001f", "\nb.a.test\t.y\u001f\t@.x\u001e"}) {
            const QString z = QString::fromUtf8(zeile);
            // The domain is the text between the leading newline and the first tab. For the first
            // line that is empty, and the empty string is hashed like any other domain.
            const QString domain = z.sliced(1, z.indexOf(QLatin1Char('\t')) - 1);
            // The line must appear whole in its piece: either followed by the next line's newline,
            // or at the piece's end.
            QVERIFY(zeilen[kosmetik_hash(domain) % KOSMETIK_STUECKE].contains(z + QLatin1Char('\n')) ||
                    zeilen[kosmetik_hash(domain) % KOSMETIK_STUECKE].endsWith(z));
        }
        qsizetype laenge = 0;
        for (const QString &t : zeilen)
            laenge += t.size();
        // The piece lengths add up to the table's length, so no character is added or lost.
        QCOMPARE(laenge, seiten.size());

        // ASCII only, whatever the rules hold: the engine reads such a script
        // far faster.
        const QString voll = kosmetik_skript(QStringLiteral(".a{display:none!important}p[title=\"😀 ü\"]{display:none!important}"),
                                             QStringLiteral("\nb\u00fccher.test\tp[title=\"日本\"]{display:none!important}"));
        // Emoji, umlauts and CJK in both the CSS and the table must all come out as ASCII escapes.
        QVERIFY(std::all_of(voll.begin(), voll.end(), [](QChar c) { return c.unicode() < 0x80; }));

        const QString ohne = kosmetik_skript(QStringLiteral("div{display:none!important}"));
        // With no keyed rules and no table, both arrays are empty literals.
        QVERIFY(ohne.contains(QStringLiteral("var schluessel = [];")));
        QVERIFY(ohne.contains(QStringLiteral("var seiten = [];")));
    }

    // Placeholders are filled in one walk: a text put in that spells a
    // placeholder's name stays as it is; the extended-selector part goes in
    // as a function expression.
    void vorlage_fuellen_einmal()
    {
        // Filling happens in one pass over the template, so a value holding "__Y__" or "__X__" is
        // not filled again. The unknown "__Z__" stays as it is.
        const QString aus = vorlage_fuellen(QStringLiteral("a __X__ b __Y__ c __X__ __Z__"),
                                            {{QLatin1StringView("__X__"), QStringLiteral("[__Y__]")},
                                             {QLatin1StringView("__Y__"), QStringLiteral("(__X__)")}});
        QCOMPARE(aus, QStringLiteral("a [__Y__] b (__X__) c [__Y__] __Z__"));
        // The extended-selector script starts with its licence comment and ends with ')', the end
        // of the function expression put into the template.
        QVERIFY(ERWEITERT_JS().startsWith(QStringLiteral("// SPDX")));
        QVERIFY(ERWEITERT_JS().endsWith(QLatin1Char(')')));
        const QString skript = kosmetik_skript(QStringLiteral(".__ERWEITERT__{display:none!important}"));
        // Once, as data: the key of the generic rule.
        QCOMPARE(skript.count(QStringLiteral("__ERWEITERT__")), 1);
        // The generic rule's class became a space-framed entry in the key list.
        QVERIFY(skript.contains(QStringLiteral("\" .__ERWEITERT__ \"")));
        // The extended-selector function expression has been inserted.
        QVERIFY(skript.contains(QStringLiteral("(function (plaene, blatt) {")));
    }

    // Which generic rules wait for their class or id: only those whose
    // selector cannot match without an element carrying it.
    void kosmetik_teilen_data()
    {
        QTest::addColumn<QString>("selektor");
        // Each row gives a selector and the key it should wait for, if any.
        QTest::addColumn<QString>("schluessel"); // empty: applies from the start
        QTest::newRow("klasse") << ".werbung" << ".werbung";
        QTest::newRow("id") << "#ad_top-1" << "#ad_top-1";
        // A compound selector waits for its leading class or id.
        QTest::newRow("zusammengesetzt") << ".kette > b" << ".kette";
        QTest::newRow("weitere klasse") << ".a.b" << ".a";
        QTest::newRow("attribut dahinter") << "#x[title]" << "#x";
        // A selector list, an attribute-only selector or an element-led selector has no single
        // leading class or id, so it applies at once.
        QTest::newRow("liste") << ".a, .b" << "";
        QTest::newRow("attribut") << "[data-ad]" << "";
        QTest::newRow("element") << "div.ad" << "";
        // Escapes, non-ASCII characters, a leading digit, a dash followed by a digit, and a bare
        // dot give no key either.
        QTest::newRow("escape") << ".a\\:b" << "";
        QTest::newRow("nicht ascii") << ".anzeigé" << "";
        QTest::newRow("ziffer") << ".1a" << "";
        QTest::newRow("bindestrich ziffer") << ".-1a" << "";
        QTest::newRow("nur punkt") << "." << "";
    }
    void kosmetik_teilen()
    {
        QFETCH(QString, selektor);
        QFETCH(QString, schluessel);
        const QString v = QStringLiteral("{display:none!important}");
        // A rule with no key comes first, then the rule under test, each followed by the usual
        // ending.
        const KosmetikTeile t = ::kosmetik_teilen(QStringLiteral("[vorher]") + v + selektor + v);
        if (schluessel.isEmpty()) {
            // Rules with no key stay in immer in their original order, and no key is recorded.
            QCOMPARE(t.immer, QStringLiteral("[vorher]") + v + selektor + v);
            QVERIFY(t.schluessel.isEmpty());
            return;
        }
        // A keyed rule leaves immer, so only the "[vorher]" rule stays there.
        QCOMPARE(t.immer, QStringLiteral("[vorher]") + v);
        QCOMPARE(t.schluessel, QLatin1Char(' ') + schluessel + QLatin1Char(' '));
        // The filter must report the key as possibly present.
        QVERIFY(t.filter.vielleicht(schluessel));
        // weitere is a JSON object from key to its longer selectors. A selector that is only its
        // key adds nothing to it.
        const Json weitere = Json::parse(t.weitere.toStdString());
        if (selektor == schluessel)
            QVERIFY(weitere.empty());
        else
            QCOMPARE(QString::fromStdString(weitere.dump()),
                     QString::fromStdString(Json({{schluessel.toStdString(), {selektor.toStdString()}}}).dump()));
    }

    // One entry per key, its further selectors in reading order; a text
    // without the usual ending is kept as it is. The filter knows every key
    // and (nearly) nothing else.
    void kosmetik_teilen_sammelt()
    {
        const QString v = QStringLiteral("{display:none!important}");
        const KosmetikTeile t =
            ::kosmetik_teilen(".a" + v + ".a > i" + v + "#b" + v + ".a" + v + ".a span" + v + "x{}");
        // The text "x{}" lacks the usual ending and is kept in immer as it is. Every other rule
        // here has a key.
        QCOMPARE(t.immer, QStringLiteral("x{}"));
        // The keys are deduplicated and sorted, and '#' sorts before '.'.
        QCOMPARE(t.schluessel, QStringLiteral(" #b .a ")); // sorted
        // ".a" appears twice but is listed once. Its longer selectors stay in reading order.
        QCOMPARE(QString::fromStdString(Json::parse(t.weitere.toStdString()).dump()),
                 QStringLiteral(R"({".a":[".a > i",".a span"]})"));
        // Empty input gives no keys.
        QVERIFY(::kosmetik_teilen(QString()).schluessel.isEmpty());

        KosmetikFilter f;
        // A filter with nothing added answers no.
        QVERIFY(!f.vielleicht(QStringLiteral(".a")));
        for (int i = 0; i < 20000; ++i)
            f.eintragen(QStringLiteral(".k%1").arg(i));
        int falsch = 0;
        // Every key that was added must be found, since the filter may give false positives but no
        // false negatives. The false positives on unseen keys are counted.
        for (int i = 0; i < 20000; ++i) {
            QVERIFY(f.vielleicht(QStringLiteral(".k%1").arg(i)));
            falsch += f.vielleicht(QStringLiteral(".x%1").arg(i));
        }
        // Fewer than 1000 of the 20000 unseen keys, below 5 %, may be falsely reported as present.
        QVERIFY2(falsch < 20000 / 20, qPrintable(QString::number(falsch)));
        // As the page script reads it: bit i is bit i % 6 of character i / 6,
        // every character '?' + value, printable ASCII.
        const QString text = f.als_text();
        // Six bits per character, rounded up.
        QCOMPARE(text.size(), qsizetype((KosmetikFilter::BITS + 5) / 6));
        for (quint32 i = 0; i < KosmetikFilter::BITS; ++i) {
            const char16_t c = text[i / 6].unicode();
            // '?' is 0x3f, and a 6-bit value adds at most 63, so each character stays within 0x3f
            // to 0x7e.
            QVERIFY(c >= u'?' && c <= u'~');
            // bits stores bit i in byte i>>3 at position i&7, lowest bit first, and each text bit
            // must match it.
            if (bool((c - u'?') >> (i % 6) & 1) != bool(uchar(f.bits[i >> 3]) >> (i & 7) & 1))
                QFAIL(qPrintable(QString::number(i)));
        }
        // A filter with no entries gives empty text rather than a row of '?'.
        QVERIFY(KosmetikFilter().als_text().isEmpty());
        // The same function as the page script's (FNV-1a, 32 bits).
        QCOMPARE(kosmetik_hash(u"a"), 0xe40c292cu);
        QCOMPARE(kosmetik_hash(u"foobar"), 0xbf9cf968u);
    }

    void mache_skript_data()
    {
        QTest::addColumn<int>("welt");
        QTest::addColumn<bool>("unterrahmen");
        // The cosmetic script runs in the application world and only in the main frame. The
        // fingerprint script runs in the main world and in subframes too.
        QTest::newRow("kosmetik") << int(QWebEngineScript::ApplicationWorld) << false;
        QTest::newRow("fingerabdruck") << int(QWebEngineScript::MainWorld) << true;
    }
    void mache_skript()
    {
        QFETCH(int, welt);
        QFETCH(bool, unterrahmen);
        const QWebEngineScript s =
            ::mache_skript(QStringLiteral("nk_x"), QStringLiteral("1;"), QWebEngineScript::ScriptWorldId(welt),
                           unterrahmen);
        QCOMPARE(s.name(), QStringLiteral("nk_x"));
        QCOMPARE(s.sourceCode(), QStringLiteral("1;"));
        // Every script made here runs at document creation.
        QCOMPARE(s.injectionPoint(), QWebEngineScript::DocumentCreation);
        QCOMPARE(int(s.worldId()), welt);
        QCOMPARE(s.runsOnSubFrames(), unterrahmen);
    }

    void berechtigungs_name_data()
    {
        QTest::addColumn<int>("wert");
        QTest::addColumn<QString>("erwartet");
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        using T = QWebEnginePermission::PermissionType;
        QTest::newRow("standort") << int(T::Geolocation) << QStringLiteral("Geolocation");
        QTest::newRow("mikrofon") << int(T::MediaAudioCapture) << QStringLiteral("MediaAudioCapture");
        QTest::newRow("bildschirm") << int(T::DesktopAudioVideoCapture)
                                    << QStringLiteral("DesktopAudioVideoCapture");
#else
        QTest::newRow("standort") << int(QWebEnginePage::Geolocation) << QStringLiteral("Geolocation");
        QTest::newRow("mikrofon") << int(QWebEnginePage::MediaAudioCapture) << QStringLiteral("MediaAudioCapture");
        QTest::newRow("mitteilungen") << int(QWebEnginePage::Notifications) << QStringLiteral("Notifications");
        QTest::newRow("bildschirm") << int(QWebEnginePage::DesktopAudioVideoCapture)
                                    << QStringLiteral("DesktopAudioVideoCapture");
#endif
        // A feature of a later Qt that this build has no name for.
        QTest::newRow("unbekannt") << 117 << QStringLiteral("unbekannte Berechtigung (Nr. 117)");
    }
    void berechtigungs_name()
    {
        QFETCH(int, wert);
        QFETCH(QString, erwartet);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // The stored int is cast back to this build's enum type before the call.
        QCOMPARE(::berechtigungs_name(QWebEnginePermission::PermissionType(wert)), erwartet);
#else
        QCOMPARE(::berechtigungs_name(QWebEnginePage::Feature(wert)), erwartet);
#endif
    }
};

QTEST_GUILESS_MAIN(TestSkript)
#include "tst_skript.moc"
