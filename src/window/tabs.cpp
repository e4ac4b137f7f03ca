// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "features/lesezeichen_liste.h"
#include "page/seite.h"
#include "page/seiten_zustand.h"
#include "window/ansicht.h"
#include "window/browser.h"
#include "window/navigation.h"
#include "window/verbindungssymbol.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>


Ansicht *Browser::aktuell() const { return tabs ? qobject_cast<Ansicht *>(tabs->currentWidget()) : nullptr; }

Ansicht *Browser::neuer_tab(const QString &adresse)
{
    auto *ansicht = new Ansicht(this, profil);
    tabs->setCurrentIndex(tabs->addTab(ansicht, QStringLiteral("Neuer Tab")));

    connect(ansicht, &QWebEngineView::titleChanged, this, [this, ansicht](const QString &titel) {
        const int index = tabs ? tabs->indexOf(ansicht) : -1;
        if (index >= 0) {
            tabs->setTabText(index, tab_beschriftung(titel));
            tabs->setTabToolTip(index, titel);
        }
    });
    connect(ansicht, &QWebEngineView::urlChanged, this, [this, ansicht](const QUrl &url) { url_geaendert(url, ansicht); });
    connect(ansicht, &QWebEngineView::loadStarted, this, [this, ansicht] { laden_gestartet(ansicht); });
    connect(ansicht, &QWebEngineView::loadProgress, this,
            [this, ansicht](int prozent) { laden_fortschritt(prozent, ansicht); });
    connect(ansicht, &QWebEngineView::loadFinished, this, [this, ansicht](bool ok) { laden_fertig(ok, ansicht); });

    if (!adresse.isEmpty())
        ansicht->setUrl(QUrl(adresse, QUrl::TolerantMode));
    return ansicht;
}

void Browser::tab_schliessen(int index)
{
    if (tabs->count() <= 1) {
        close();
        return;
    }
    QWidget *ansicht = tabs->widget(index);
    if (!ansicht)
        return;
    tabs->removeTab(index);
    // Not now: we may be inside one of this view's own signals.
    ansicht->deleteLater();
}

void Browser::tab_gewechselt(int)
{
    fortschritt->hide();
    anzeige_aktualisieren();
    zaehler_aktualisieren();
}

void Browser::url_geaendert(const QUrl &, Ansicht *ansicht)
{
    if (ansicht == aktuell())
        anzeige_aktualisieren();
}

void Browser::anzeige_aktualisieren()
{
    Ansicht *ansicht = aktuell();
    if (!ansicht)
        return;
    const QUrl url = ansicht->url();
    const QString text = url.toString();
    // A new tab waits with the cursor in the empty, selected address bar; the
    // start page's address arriving keeps it selected, so typing replaces it.
    const bool ausgewaehlt = adressleiste->hasFocus() && adressleiste->selectedText() == adressleiste->text();
    adressleiste->setText(text);
    if (ausgewaehlt)
        adressleiste->selectAll();

    // A failed HTTPS load has no encrypted connection to speak of.
    verbindung_zeigen(schloss, verbindung_fuer(url, ansicht->seite()->fehler().has_value()));

    const auto liste = einst.daten.find("lesezeichen");
    const bool gemerkt = liste != einst.daten.end() && ist_lesezeichen(*liste, text);
    stern->setText(gemerkt ? QStringLiteral("★") : QStringLiteral("☆"));

    const QString host = url.host();
    js_knopf->setText(host.isEmpty() || seiten().js_erlaubt(host) ? QStringLiteral("JS ✓") : QStringLiteral("JS ✗"));

    const bool schutz_aus = seiten().schutz_aus(host);
    schutz_knopf->setEnabled(!host_normal(host).isEmpty());
    schutz_knopf->setText(schutz_aus ? QStringLiteral("Schutz ✗") : QStringLiteral("Schutz ✓"));
    schutz_knopf->setToolTip(
        host.isEmpty() ? QStringLiteral("Schutz für diese Seite an- oder ausschalten")
        : schutz_aus
            ? QStringLiteral("Schutz ist für „%1“ ausgeschaltet: kein Blockieren, kein Ausblenden, kein "
                             "Fingerabdruck-Schutz. Klicken schaltet ihn wieder ein (lädt neu).")
                  .arg(host)
            : QStringLiteral("Schutz ist für „%1“ an. Klicken schaltet Blockieren, Ausblenden und "
                             "Fingerabdruck-Schutz nur für diese Seite aus (lädt neu).")
                  .arg(host));
}

void Browser::laden_gestartet(Ansicht *ansicht)
{
    if (ansicht != aktuell())
        return;
    fortschritt->setValue(0);
    fortschritt->show();
}

void Browser::laden_fortschritt(int prozent, Ansicht *ansicht)
{
    if (ansicht != aktuell())
        return;
    fortschritt->show();
    fortschritt->setValue(prozent);
}

void Browser::laden_fertig(bool ok, Ansicht *ansicht)
{
    if (ansicht == aktuell()) {
        fortschritt->hide();
        anzeige_aktualisieren();
    }
    if (!ok) {
        // The tab may be closed before the check runs; it then gets nullptr.
        QPointer<Ansicht> merker(ansicht);
        QTimer::singleShot(400, this, [this, merker] { https_fehler_pruefen(merker.data()); });
    }
}

void Browser::navigiere()
{
    const QString adresse = adresse_fuer_eingabe(adressleiste->text(), einst.text("suchmaschine"));
    if (adresse.isEmpty())
        return;
    Ansicht *ansicht = aktuell();
    if (!ansicht)
        return;
    const QUrl url(adresse, QUrl::TolerantMode);
    // Typed without a scheme: "https://" is our guess, so after a TLS failure
    // plain HTTP may be offered.
    const QString eingabe = adressleiste->text().trimmed();
    if (!eingabe.contains(QLatin1String("://")) && adresse == QStringLiteral("https://") + eingabe)
        ansicht->seite()->ohne_https_verlangt(url.host());
    ansicht->setUrl(url);
}
