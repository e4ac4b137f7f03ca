// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/basis_domain.h"

#include <QTest>

class TstBasisDomain : public QObject
{
    Q_OBJECT

private slots:
    // The rows show the rule: the base is the last two labels, or three when the second-to-last is
    // co, com, org, net, gov, ac or edu and the last has exactly two characters. Digits count, so
    // "co.12" takes three labels while "co.ukx" and "info.uk" take two. A host with too few labels
    // comes back whole.
    void basis_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("basis");
        QTest::newRow("drei labels") << "a.b.example.com" << "example.com";
        QTest::newRow("co.xq") << "x.example.co.xq" << "example.co.xq";
        QTest::newRow("co.xq genau") << "example.co.xq" << "example.co.xq";
        QTest::newRow("ohne zweite stufe") << "x.y.xq" << "y.xq";
        // IP addresses get no special case and are cut like names to their last two labels.
        QTest::newRow("ip") << "192.168.0.1" << "0.1";
        QTest::newRow("ein label") << "localhost" << "localhost";
        QTest::newRow("leer") << "" << "";
        for (const char *z : {"co", "com", "org", "net", "gov", "ac", "edu"})
            QTest::newRow(z) << QStringLiteral("a.b.%1.uk").arg(QLatin1String(z)) << QStringLiteral("b.%1.uk").arg(QLatin1String(z));
        QTest::newRow("andere zweite stufe") << "a.b.info.uk" << "info.uk";
        QTest::newRow("drei zeichen") << "a.b.co.ukx" << "co.ukx";
        QTest::newRow("zwei ziffern") << "a.b.co.12" << "b.co.12";
        QTest::newRow("nur co.uk") << "co.uk" << "co.uk";
    }
    void basis()
    {
        QFETCH(QString, host);
        QFETCH(QString, basis);
        QCOMPARE(basis_domain(host), basis);
    }

    // A host is third-party when its base domain differs from the first party's. An empty first
    // party never makes a host third-party.
    void drittanbieter_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("erste");
        QTest::addColumn<bool>("dritt");
        QTest::newRow("gleiche basis") << "cdn.example.com" << "news.example.com" << false;
        QTest::newRow("fremd") << "tracker.example.net" << "news.example.com" << true;
        QTest::newRow("landeskennung") << "b.example.co.xq" << "a.example.co.xq" << false;
        QTest::newRow("ohne erste partei") << "tracker.example.net" << "" << false;
    }
    void drittanbieter()
    {
        QFETCH(QString, host);
        QFETCH(QString, erste);
        QFETCH(bool, dritt);
        QCOMPARE(ist_drittanbieter(host, erste), dritt);
    }

    // Whether a text needs lower-casing, at every position of a long text
    // (the check runs eight characters at a time) and at the ends of the
    // character ranges.
    void grossbuchstaben()
    {
        const QString grund = QStringLiteral("ab.cdefghijklm-0123456789.de");
        QVERIFY(!hat_grossbuchstaben(grund));
        QVERIFY(!hat_grossbuchstaben(QString()));
        // Each character, put at every position, must be caught. 'A' and 'Z' are the ends of the
        // capitals, and everything from U+0080 up counts, including both sides of U+8000 (the top
        // bit of a 16-bit unit) and U+FFFF.
        for (const char16_t c : {u'A', u'Z', u'\u0080', u'\u00e9', u'\u7fff', u'\u8000', u'\uffff'})
            for (qsizetype i = 0; i < grund.size(); ++i) {
                QString t = grund;
                t[i] = QChar(c);
                QVERIFY2(hat_grossbuchstaben(t), qPrintable(QStringLiteral("%1 an %2").arg(int(c)).arg(i)));
            }
        for (const char16_t c : {u'@', u'[', u'\u007f', u'a', u'z', u'_'}) {
            QString t = grund;
            t[3] = t[20] = QChar(c);
            QVERIFY(!hat_grossbuchstaben(t));
        }
        QCOMPARE(klein(QStringLiteral("WWW.Example.COM")), QStringLiteral("www.example.com"));
    }
};

QTEST_GUILESS_MAIN(TstBasisDomain)
#include "tst_basis_domain.moc"
