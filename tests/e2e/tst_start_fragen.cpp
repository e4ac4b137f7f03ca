// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// At start, boxes come one at a time: the list offer, the update reminder and
// a page's question that arrive while another box is still open wait until it
// is answered. The test's "user" takes a few seconds for every box, longer
// than the reminder's delay, so boxes that stacked would be seen open at once.
#include "engine_helfer.h"
#include "testserver.h"

#include "app/dialoge.h"
#include "app/einstellungen.h"
#include "app/fragen_reihe.h"
#include "features/listen_angebot.h"
#include "testbrowser.h"
#include "window/ansicht.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <memory>

using testhelfer::warte_bis;

class TestStartFragen : public QObject
{
    Q_OBJECT

    QStringList _protokoll; // "auf <Titel>" and "zu <Titel>", in order
    int _offen = 0;
    int _hoechstens = 0;
    std::function<void(const QString &titel)> _beim_oeffnen;

    // A box that the user reads for `ms` before answering: the event loop
    // goes on meanwhile, as under a real modal box.
    void box(const QString &titel, int ms)
    {
        _protokoll << QStringLiteral("auf ") + titel;
        _hoechstens = std::max(_hoechstens, ++_offen);
        if (_beim_oeffnen)
            _beim_oeffnen(titel);
        QTest::qWait(ms);
        --_offen;
        _protokoll << QStringLiteral("zu ") + titel;
    }

    std::unique_ptr<Einstellungen> einstellungen()
    {
        auto einst = std::make_unique<Einstellungen>();
        einst->daten["startseite"] = "about:blank";
        einst->daten["filterlisten_nutzen"] = true;
        einst->daten["hauptseiten_blocken"] = true;
        // A reminder that is due and not the very first: it opens a box 2 s after start.
        einst->daten["update_hinweis"] = true;
        einst->daten["letzte_update_erinnerung"] = 1000.0;
        return einst;
    }

private slots:
    void initTestCase()
    {
        testhelfer::server();
        dialoge::testantworten_setzen({[this](dialoge::Art, const QString &titel, const QString &) {
                                           box(titel, 3000);
                                           return false;
                                       },
                                       [this](dialoge::Art, const QString &titel, const QString &) {
                                           box(titel, 300);
                                       },
                                       nullptr});
    }

    void init()
    {
        _protokoll.clear();
        _offen = 0;
        _hoechstens = 0;
        _beim_oeffnen = nullptr;
        listen_angebot_neuer_start();
    }

    // The list offer opens first; the reminder, due while the offer is still
    // open, follows once it is answered.
    void angebot_dann_erinnerung()
    {
        auto einst = einstellungen();
        testhelfer::Testbrowser b(einst.get());
        b.show();
        QVERIFY(warte_bis([this] { return _protokoll.contains(QStringLiteral("zu Update-Erinnerung")); }, 15000));
        QCOMPARE(_protokoll, (QStringList{QStringLiteral("auf Filterlisten"), QStringLiteral("zu Filterlisten"),
                                          QStringLiteral("auf Update-Erinnerung"),
                                          QStringLiteral("zu Update-Erinnerung")}));
        QCOMPARE(_hoechstens, 1);
        QVERIFY(!fragen_reihe::offen());
    }

    // A page's question (a blocked site opened while the offer is open) waits
    // too, and keeps its place before the reminder that came later.
    void seitenfrage_wartet()
    {
        auto einst = einstellungen();
        testhelfer::Testbrowser b(einst.get());
        _beim_oeffnen = [&b](const QString &titel) {
            if (titel == QLatin1String("Filterlisten"))
                b.aktuell()->setUrl(QUrl(QStringLiteral("https://doubleclick.net/")));
        };
        b.show();
        QVERIFY(warte_bis([this] { return _protokoll.contains(QStringLiteral("zu Update-Erinnerung")); }, 20000));
        QCOMPARE(_protokoll, (QStringList{QStringLiteral("auf Filterlisten"), QStringLiteral("zu Filterlisten"),
                                          QStringLiteral("auf Seite auf Blockliste"),
                                          QStringLiteral("zu Seite auf Blockliste"),
                                          QStringLiteral("auf Update-Erinnerung"),
                                          QStringLiteral("zu Update-Erinnerung")}));
        QCOMPARE(_hoechstens, 1);
    }

    // A question whose tab is closed while it waits is not asked any more.
    void geschlossener_tab_fragt_nicht()
    {
        auto einst = einstellungen();
        einst->daten["update_hinweis"] = false;
        testhelfer::Testbrowser b(einst.get());
        b.neuer_tab();
        _beim_oeffnen = [&b](const QString &titel) {
            if (titel != QLatin1String("Filterlisten"))
                return;
            b.aktuell()->setUrl(QUrl(QStringLiteral("https://doubleclick.net/")));
            QTimer::singleShot(1000, &b, [&b] { b.tab_schliessen(b.tabs()->currentIndex()); });
        };
        b.show();
        QVERIFY(warte_bis([this] { return _protokoll.contains(QStringLiteral("zu Filterlisten")); }, 15000));
        QTest::qWait(1000);
        QCOMPARE(_protokoll, (QStringList{QStringLiteral("auf Filterlisten"), QStringLiteral("zu Filterlisten")}));
        QCOMPARE(b.tabs()->count(), 1);
    }
};

NK_ENGINE_TEST_MAIN(TestStartFragen)
#include "tst_start_fragen.moc"
