// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers

// The protection level that the switches match, named in the settings dialog
// as the check boxes change and in the status bar once the settings are
// applied, with real widgets on a real main window.

#include "engine_helfer.h"

#include "app/dialoge.h"
#include "app/einstellungen.h"
#include "window/einstellungen_dialog.h"
#include "app/schalter.h"
#include "testbrowser.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QToolButton>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

#include <memory>

using testhelfer::knopf;

class TestStufeAnzeige : public QObject
{
    Q_OBJECT

    std::unique_ptr<Einstellungen> einst;
    std::unique_ptr<testhelfer::Testbrowser> browser;

    QLabel *anzeige() const { return browser->statusBar()->findChild<QLabel *>(QStringLiteral("schutzstufe")); }

    std::unique_ptr<EinstellungenDialog> dialog()
    {
        auto d = std::make_unique<EinstellungenDialog>(browser->kern(), browser.get());
        d->show();
        return d;
    }

    static void ok(EinstellungenDialog *d)
    {
        d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    }

    // The indicator as a user and a screen reader meet it.
    void anzeige_pruefen(const QString &name, const QString &symbol)
    {
        QLabel *l = anzeige();
        QVERIFY(l);
        QCOMPARE(l->toolTip(), QStringLiteral("Schutzstufe: ") + name);
        QCOMPARE(l->accessibleName(), QStringLiteral("Schutzstufe: ") + name);
        QCOMPARE(l->property("symbol").toString(), symbol);
        QVERIFY(!l->pixmap().isNull());
        QVERIFY(l->text().isEmpty()); // a drawn symbol, no glyph that needs a font
    }

private slots:
    void initTestCase()
    {
        // The restart note after a start-bound switch changed.
        dialoge::testantworten_setzen({nullptr, [](dialoge::Art, const QString &, const QString &) {}, nullptr});
        einst = std::make_unique<Einstellungen>();
        einst->daten["startseite"] = "about:blank";
        browser = std::make_unique<testhelfer::Testbrowser>(einst.get());
    }

    void cleanupTestCase()
    {
        browser.reset();
        dialoge::testantworten_setzen({});
    }

    // Drawn from the first application of the settings on: the test's
    // settings file has the update reminder off, which no level has, and the
    // defaults with it on are Maximal. The indicator sits in the status bar
    // next to the counter.
    void nach_dem_start()
    {
        QVERIFY(!einst->schalter("update_hinweis"));
        anzeige_pruefen(QStringLiteral("Eigene Auswahl"), QStringLiteral("schild_eigen"));
        einst->daten["update_hinweis"] = true;
        browser->kern().einstellungen_anwenden();
        anzeige_pruefen(QStringLiteral("Maximal"), QStringLiteral("schild_maximal"));
        QCOMPARE(anzeige()->parentWidget(), browser->lbl_geblockt()->parentWidget());
        auto d = dialog();
        QCOMPARE(d->lbl_stufe->text(), QStringLiteral("Aktuelle Stufe: Maximal"));
    }

    // Each loadable choice: named in the dialog as soon as its button is
    // pressed, in the status bar once OK has applied it.
    void jede_stufe_data()
    {
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("Standard") << "Standard" << "Standard" << "schild_standard";
        QTest::newRow("Alles aus") << "Alles aus" << "Alles aus" << "schild_aus";
        QTest::newRow("Streng") << "Streng" << "Streng" << "schild_streng";
        QTest::newRow("Maximal") << "Maximal" << "Maximal" << "schild_maximal";
    }

    void jede_stufe()
    {
        QFETCH(QString, knopf);
        QFETCH(QString, name);
        QFETCH(QString, symbol);
        // Start from a mix of the user's own, so every button changes the name.
        einst->daten["canvas_blocken"] = true;
        browser->kern().einstellungen_anwenden();
        anzeige_pruefen(QStringLiteral("Eigene Auswahl"), QStringLiteral("schild_eigen"));

        auto d = dialog();
        QCOMPARE(d->lbl_stufe->text(), QStringLiteral("Aktuelle Stufe: Eigene Auswahl"));
        QPushButton *k = ::knopf(d.get(), knopf);
        QVERIFY(k);
        k->click();
        QCOMPARE(d->lbl_stufe->text(), QStringLiteral("Aktuelle Stufe: ") + name);
        // Nothing is applied before OK.
        anzeige_pruefen(QStringLiteral("Eigene Auswahl"), QStringLiteral("schild_eigen"));
        ok(d.get());
        anzeige_pruefen(name, symbol);

        // Opened again, the dialog names what is stored.
        auto wieder = dialog();
        QCOMPARE(wieder->lbl_stufe->text(), QStringLiteral("Aktuelle Stufe: ") + name);
    }

    // One box by hand makes it the user's own choice, and back again the
    // level; Cancel applies nothing.
    void von_hand()
    {
        auto d = dialog();
        ::knopf(d.get(), QStringLiteral("Streng"))->click();
        QCheckBox *box = d->checks.at(QStringLiteral("webgl_aus"));
        box->click();
        QCOMPARE(d->lbl_stufe->text(), QStringLiteral("Aktuelle Stufe: Eigene Auswahl"));
        box->click();
        QCOMPARE(d->lbl_stufe->text(), QStringLiteral("Aktuelle Stufe: Streng"));
        ok(d.get());
        anzeige_pruefen(QStringLiteral("Streng"), QStringLiteral("schild_streng"));

        auto zweiter = dialog();
        zweiter->checks.at(QStringLiteral("https_only"))->click();
        QCOMPARE(zweiter->lbl_stufe->text(), QStringLiteral("Aktuelle Stufe: Eigene Auswahl"));
        zweiter->reject();
        anzeige_pruefen(QStringLiteral("Streng"), QStringLiteral("schild_streng"));

        auto dritter = dialog();
        dritter->checks.at(QStringLiteral("https_only"))->click();
        ok(dritter.get());
        anzeige_pruefen(QStringLiteral("Eigene Auswahl"), QStringLiteral("schild_eigen"));
    }

    // A hand-edited file with values of other types: read by the truth rule,
    // as the rest of the browser reads them.
    void von_hand_bearbeitete_werte()
    {
        for (const auto &sch : SCHALTER)
            einst->daten[sch.key] = sch.stufe[0] ? Json(1) : Json(nullptr);
        einst->daten["dns_prefetch_aus"] = "ja";
        browser->kern().einstellungen_anwenden();
        anzeige_pruefen(QStringLiteral("Standard"), QStringLiteral("schild_standard"));
        auto d = dialog();
        QCOMPARE(d->lbl_stufe->text(), QStringLiteral("Aktuelle Stufe: Standard"));

        einst->daten.erase("https_only");
        browser->kern().einstellungen_anwenden();
        anzeige_pruefen(QStringLiteral("Eigene Auswahl"), QStringLiteral("schild_eigen"));
    }
};

NK_ENGINE_TEST_MAIN(TestStufeAnzeige)
#include "tst_stufe_anzeige.moc"
