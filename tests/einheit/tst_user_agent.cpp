// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "kern/user_agent.h"

#include <QTest>

// Tests that the user agent is rebuilt into one fixed Chrome-on-Linux string that keeps only the
// major Chrome version of the original and drops the QtWebEngine token. When no usable version is
// found, it falls back to 120.
class TestUserAgent : public QObject
{
    Q_OBJECT

private slots:
    void neutral_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("version");
        QTest::newRow("QtWebEngine 6.4")
            << "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) QtWebEngine/6.4.2 "
               "Chrome/102.0.5005.177 Safari/537.36"
            << "102";
        QTest::newRow("ohne Chrome") << "Mozilla/5.0 irgendwas" << "120";
        QTest::newRow("leer") << "" << "120";
        // An unusable "Chrome/" does not end the search: "Chrome/abc Chrome/99.1" still yields 99.
        QTest::newRow("Chrome ohne Ziffern zuerst") << "Chrome/abc Chrome/99.1" << "99";
        QTest::newRow("Chrome am Ende") << "x Chrome/" << "120";
        // Digits of other scripts count as a version and are copied unchanged.
        QTest::newRow("Unicode-Ziffern") << QStringLiteral("Chrome/١٢٣.4") << QStringLiteral("١٢٣");
        // The token is matched case-sensitively, so "chrome/55" gives the fallback.
        QTest::newRow("kleingeschrieben") << "chrome/55" << "120";
    }

    void neutral()
    {
        QFETCH(QString, original);
        QFETCH(QString, version);
        const QString ua = neutraler_user_agent(original);
        QCOMPARE(ua, QStringLiteral("Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/") +
                         version + QStringLiteral(".0.0.0 Safari/537.36"));
        QVERIFY(!ua.contains(QStringLiteral("QtWebEngine")));
    }
};

QTEST_GUILESS_MAIN(TestUserAgent)
#include "tst_user_agent.moc"
