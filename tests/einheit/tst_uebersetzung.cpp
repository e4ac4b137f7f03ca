// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/uebersetzung.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QPushButton>
#include <QTest>

class TestUebersetzung : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QStringList geladen = qt_deutsch_laden(QCoreApplication::instance());
        QCOMPARE(geladen, QStringList({QStringLiteral("qtbase"), QStringLiteral("qtwebengine")}));
    }

    // The shortcut as the menu shows it.
    void tastennamen()
    {
        QCOMPARE(QKeySequence(QStringLiteral("Ctrl+Shift+Del"), QKeySequence::PortableText)
                     .toString(QKeySequence::NativeText),
                 QStringLiteral("Strg+Umschalt+Entf"));
    }

    // The buttons of every question box and of the dialogs.
    void knoepfe()
    {
        QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Ja"));
        QCOMPARE(box.button(QDialogButtonBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Nein"));
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Abbrechen"));
    }

    void engine_texte()
    {
        // The page context menu of the web view.
        QCOMPARE(QCoreApplication::translate("RenderViewContextMenuQt", "Back"), QStringLiteral("Zurück"));
        QCOMPARE(QLocale().language(), QLocale::German);
    }
};

QTEST_MAIN(TestUebersetzung)
#include "tst_uebersetzung.moc"
