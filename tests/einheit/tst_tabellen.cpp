// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/klassifizierer.h"
#include "filter/lesen.h"
#include "filter/tabellen.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <thread>

namespace {

// Lists large enough to be classified in parts, in which the same domains
// come back all over both files: rules and exceptions under shared domains,
// site selectors for shared sites, generic selectors repeated across the cut,
// rules without any condition under their own and under shared domains,
// CRLF line ends and a byte-order mark at the start of the second file.
QByteArray liste(int nummer, int zeilen)
{
    QByteArray b = nummer == 2 ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (int i = 0; i < zeilen; ++i) {
        const QByteArray n = QByteArray::number(nummer) + '_' + QByteArray::number(i);
        const QByteArray geteilt = QByteArray::number(i % 97);
        switch (i % 8) {
        case 0: b += "||d" + geteilt + ".example.net/p" + n + "^$third-party\n"; break;
        case 1: b += "||Eigen" + n + ".example.org^\r\n"; break;
        case 2: b += "@@||d" + geteilt + ".example.net/ok" + n + "$script,domain=a.de|~b.a.de\n"; break;
        case 3: b += "site" + geteilt + ".de,shop" + geteilt + ".de##.w" + n + "\n"; break;
        case 4: b += "##.g" + QByteArray::number(i % 500) + "\n"; break;
        case 5: b += "0.0.0.0 host" + n + ".example.com\n"; break;
        // Rules without any condition, alone under a domain or mixed with
        // the others above, on both sides of every cut.
        case 6: b += "||d" + geteilt + ".example.net^\n"; break;
        default: b += "! Kommentar " + n + "\n"; break;
        }
    }
    return b;
}

QString regel_text(const Regel &r)
{
    return r.muster.value_or(QStringLiteral("-")) + QLatin1Char('|') + QString::number(r.typen ? r.typen->bits : -1) +
           QLatin1Char('|') + QString::number(r.nicht_typen.bits) + QLatin1Char('|') +
           QString::number(r.dritt ? int(*r.dritt) : -1) + QLatin1Char('|') + QStringList(r.incl.values()).join(',') +
           QLatin1Char('|') + QStringList(r.excl.values()).join(',');
}

// Every list of the table, domain by domain, in reading order.
QStringList bild(const RegelTabelle &t)
{
    QStringList b;
    for (auto it = t.cbegin(); it != t.cend(); ++it)
        for (const Regel &r : it.value())
            b << it.key() + QLatin1Char(' ') + regel_text(r);
    // Domains in any order, each domain's rules in their order.
    std::stable_sort(b.begin(), b.end(), [](const QString &x, const QString &y) {
        return x.section(QLatin1Char(' '), 0, 0) < y.section(QLatin1Char(' '), 0, 0);
    });
    return b;
}

} // namespace

class TstTabellen : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    static QString css(QByteArrayView b) { return QString::fromUtf8(b); }

private slots:
    // Exceptions, left-out sites, extended selectors and page options end
    // up where the page script looks for them, and no rule an exception
    // without a site names is left anywhere.
    void kosmetik_zusatz()
    {
        const QString pfad = dir.filePath(QStringLiteral("zusatz.txt"));
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("##.weg\n##.bleibt\nx.de##.weg\nx.de##.s\n#@#.weg\n#@#.gibtsnicht\n"
                "y.de#@#.bleibt\n"
                "~a.de,~b.de##.ohne\n~a.de##.zwei\n~c.a.de##.zwei\n~a.de##.bleibt\n"
                "x.de,~sub.x.de##.n\n"
                "#?#.e:-abp-contains(E)\nx.de#?#.f:-abp-has(.g)\n~c.de#?#.h:has-text(H)\n"
                "@@||x.de^$generichide\n@@||y.de/suche?$elemhide\n");
        f.close();
        const std::shared_ptr<const Tabellen> t = tabellen_bauen({pfad}, 0);
        const QString v = QStringLiteral("{display:none!important}");
        QCOMPARE(t->generisch_css, ".bleibt" + v + ".ohne" + v + ".zwei" + v);
        QCOMPARE(css(t->kosmetik.css(QStringLiteral("x.de"))), ".s" + v + ".n" + v);
        const QString e(QChar(0x1e));
        const QString plan_f = QStringLiteral("[[\"alle\",\".f\"],[\"hat\",[[\"unter\",\".g\"]]]]");
        const QString plan_e = QStringLiteral("[[\"alle\",\".e\"],[\"text\",\"E\"]]");
        const QString plan_h = QStringLiteral("[[\"alle\",\".h\"],[\"text\",\"H\"]]");
        QCOMPARE(css(t->kosmetik.zusatz(QStringLiteral("x.de"))), "?" + plan_f + e + "G" + e);
        QCOMPARE(css(t->kosmetik.zusatz(QStringLiteral("y.de"))), QStringLiteral("@.bleibt") + e + "E/suche?" + e);
        QCOMPARE(css(t->kosmetik.zusatz(QStringLiteral("sub.x.de"))), QStringLiteral("-x.de .n") + e);
        // Where every rule with the selector leaves the site out: a.de for
        // ".ohne", c.a.de (inside a.de) for ".zwei"; ".bleibt" applies
        // everywhere by its plain rule.
        QCOMPARE(css(t->kosmetik.zusatz(QStringLiteral("a.de"))), QStringLiteral("~.ohne") + e);
        QCOMPARE(css(t->kosmetik.zusatz(QStringLiteral("b.de"))), QStringLiteral("~.ohne") + e);
        QCOMPARE(css(t->kosmetik.zusatz(QStringLiteral("c.a.de"))), QStringLiteral("~.zwei") + e);
        QCOMPARE(css(t->kosmetik.zusatz(QStringLiteral("c.de"))), "~" + plan_h + e);
        QCOMPARE(css(t->kosmetik.zusatz(QString())), "?" + plan_e + e + "?" + plan_h + e);
        // The table the script reads: rules, then the entries after a tab.
        const QString tabelle = t->kosmetik.tabelle();
        QVERIFY(tabelle.contains("\nx.de\t.s" + v + ".n" + v + "\t?" + plan_f + e + "G" + e + "\n") ||
                tabelle.endsWith("\nx.de\t.s" + v + ".n" + v + "\t?" + plan_f + e + "G" + e));
        QVERIFY(tabelle.contains("\n\t\t?" + plan_e));
        QCOMPARE(t->kosmetik_zahlen.generisch, 3);
        QCOMPARE(t->kosmetik_zahlen.seiten, 2);
        QCOMPARE(t->kosmetik_zahlen.erweitert, 3);
        QCOMPARE(t->kosmetik_zahlen.ausnahmen, 3);
        QCOMPARE(t->kosmetik_zahlen.optionen, 2);
        QVERIFY(t->info.endsWith(QStringLiteral(" 8 Kosmetikregeln")));
    }

    // Exceptions and page options alone hide nothing: no entries, so no
    // page gets a script for them.
    void nur_ausnahmen()
    {
        const QString pfad = dir.filePath(QStringLiteral("nur.txt"));
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("x.de#@#.a\n@@||x.de^$generichide\n0.0.0.0 z.de\n");
        f.close();
        const std::shared_ptr<const Tabellen> t = tabellen_bauen({pfad}, 0);
        QVERIFY(t->kosmetik.isEmpty());
        QVERIFY(t->generisch_css.isEmpty());
    }

    void teile_gleich_zeile_fuer_zeile()
    {
        const QString eins = dir.filePath(QStringLiteral("eins.txt"));
        const QString zwei = dir.filePath(QStringLiteral("zwei.txt"));
        for (const auto &[pfad, nummer] : {std::pair{eins, 1}, std::pair{zwei, 2}}) {
            QFile f(pfad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(liste(nummer, 12000));
        }
        QVERIFY(QFileInfo(eins).size() + QFileInfo(zwei).size() > (1 << 19));

        // What the classifier gives line by line, in file order.
        QSet<QString> d = anfangs_tabellen()->domains;
        RegelTabelle r, a;
        QStringList g;
        KosmetikTabelle k;
        for (const QString &pfad : {eins, zwei}) {
            QFile f(pfad);
            QVERIFY(f.open(QIODevice::ReadOnly));
            zeilen_durchgehen(utf8_ohne_fehler(f.readAll()),
                              [&](QStringView z) { _verarbeite(z, d, r, a, g, k); });
        }

        const std::shared_ptr<const Tabellen> t = tabellen_bauen({eins, zwei});
        QCOMPARE(t->domains, d);
        QCOMPARE(t->regeln.regel_anzahl(), r.regel_anzahl());
        QCOMPARE(bild(t->regeln), bild(r));
        QCOMPARE(bild(t->ausnahmen), bild(a));
        // Each site's selectors as style rules, in reading order, and no others.
        QCOMPARE(t->kosmetik.size(), k.size());
        for (auto it = k.cbegin(); it != k.cend(); ++it)
            QCOMPARE(QString::fromUtf8(t->kosmetik.css(it.key())),
                     it.value().join(QStringLiteral("{display:none!important}")) +
                         QStringLiteral("{display:none!important}"));
        QVERIFY(t->kosmetik.css(QStringLiteral("nicht-da.de")).isEmpty());
        QStringList einmal;
        for (const QString &s : std::as_const(g))
            if (!einmal.contains(s))
                einmal << s;
        QCOMPARE(t->generisch_css, einmal.join(QStringLiteral("{display:none!important}")) +
                                       QStringLiteral("{display:none!important}"));
        qsizetype selektoren = einmal.size();
        for (const QStringList &l : std::as_const(k))
            selektoren += l.size();
        QCOMPARE(t->info, QString::number(d.size()) + QStringLiteral(" Domains, ") +
                              QString::number(r.regel_anzahl()) + QStringLiteral(" Netzwerkregeln, ") +
                              QString::number(selektoren) + QStringLiteral(" Kosmetikregeln"));
        // The shared domains really have rules from both files, in file order.
        const RegelListe d5 = t->regeln.value(u"d5.example.net");
        QVERIFY(d5.size() > 20);
        QStringList muster;
        for (const Regel &regel : d5)
            if (regel.muster)
                muster << *regel.muster;
        QVERIFY(muster.size() < d5.size()); // conditionless rules among them
        QVERIFY(muster.first().contains(QStringLiteral("p1_")));
        QVERIFY(muster.last().contains(QStringLiteral("p2_")));
    }

    void lesen_ohne_bekannte_groesse()
    {
        // A pipe has no size: the buffer grows while reading.
        const QString pfad = dir.filePath(QStringLiteral("rohr"));
        QCOMPARE(::mkfifo(QFile::encodeName(pfad).constData(), 0600), 0);
        QByteArray erwartet;
        for (int i = 0; i < 40000; ++i)
            erwartet += "zeile" + QByteArray::number(i) + ".example\n";
        std::thread schreiber([&] {
            QFile f(pfad);
            if (f.open(QIODevice::WriteOnly))
                f.write(erwartet);
        });
        Dateiinhalt inhalt;
        QString fehler;
        const bool gut = datei_lesen(pfad, inhalt, fehler);
        schreiber.join();
        QVERIFY2(gut, qPrintable(fehler));
        QCOMPARE(inhalt.bytes(), QByteArrayView(erwartet));

        QVERIFY(!datei_lesen(dir.path(), inhalt, fehler));
        QCOMPARE(fehler, QStringLiteral("Is a directory"));
    }
};

QTEST_GUILESS_MAIN(TstTabellen)
#include "tst_tabellen.moc"
