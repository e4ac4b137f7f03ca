// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "features/listen_angebot.h"

#include "app/dialoge.h"
#include "app/fragen_reihe.h"
#include "filter/listen.h"
#include "kern/schutzkern.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Once per program start: the first window that is shown takes it.
bool &schon_gefragt()
{
    // Process-wide flag; once set it stays set until listen_angebot_neuer_start clears it.
    static bool gefragt = false;
    return gefragt;
}

// Waits for the window's first Show, then hands the question to the event
// loop, so the window is on screen before the box.
class ErstesZeigen : public QObject
{
public:
    // Parented to the window, so a filter whose window is destroyed before ever being shown goes
    // with it.
    ErstesZeigen(QWidget &fenster, Schutzkern &kern) : QObject(&fenster), _fenster(&fenster), _kern(&kern) {}

protected:
    bool eventFilter(QObject *objekt, QEvent *ereignis) override
    {
        if (objekt == _fenster && ereignis->type() == QEvent::Show) {
            // Removed at the first Show, so hiding and showing the window again never reaches this
            // code.
            _fenster->removeEventFilter(this);
            if (!schon_gefragt()) {
                // Set at once, before the deferred question runs, so a second window shown in the
                // meantime finds the flag and stays quiet.
                schon_gefragt() = true;
                // Guarded pointers: the window or the core may be destroyed before the zero-delay
                // timer fires or before the queued question gets its turn.
                QPointer<QWidget> fenster = _fenster;
                QPointer<Schutzkern> kern = _kern;
                // The window is the timer's context, so the call is dropped if the window is gone
                // by then.
                QTimer::singleShot(0, fenster, [fenster, kern] {
                    fragen_reihe::einreihen(fenster, [fenster, kern] {
                        if (fenster && kern)
                            listen_anbieten(*fenster, *kern);
                    });
                });
            }
            // Deferred deletion, because the object is still inside its own eventFilter call.
            deleteLater();
        }
        // Never consumes the event: the window still gets its Show.
        return false;
    }

private:
    QWidget *_fenster;
    Schutzkern *_kern;
};

bool eigene_liste_da()
{
    const QDir ordner(BLOCK_ORDNER());
    // The filter load reads every "*.txt" entry, names beginning with a dot too.
    return !ordner.entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::Hidden).isEmpty();
}

} // namespace

QStringList listen_angebot_schluessel(const Json &daten)
{
    // An own list means there are rules already, so there is nothing to offer.
    if (!schalter_an(daten, "filterlisten_nutzen") || eigene_liste_da())
        return {};
    const Json aktiv = aktive_listen(daten);
    QStringList schluessel;
    for (const auto &liste : LISTEN) {
        if (!liste_aktiv(aktiv, liste.key))
            continue;
        const QString key = QString::fromUtf8(liste.key);
        // One active list already on disk cancels the whole offer, not just that list: with A and
        // B active and only B.txt present, nothing is offered.
        if (QFileInfo::exists(LISTEN_ORDNER() + QLatin1Char('/') + key + QStringLiteral(".txt")))
            return {};
        schluessel << key;
    }
    return schluessel;
}

QString listen_angebot_text(const QStringList &schluessel)
{
    QString namen;
    // Names follow the catalogue order, whatever order `schluessel` has.
    for (const auto &liste : LISTEN)
        if (schluessel.contains(QString::fromUtf8(liste.key)))
            namen += QStringLiteral("\n• ") + QString::fromUtf8(liste.name);
    return QStringLiteral("Es ist noch keine Filterliste vorhanden. „Adblock-Filterlisten für Netzwerkanfragen "
                          "verwenden“ ist eingeschaltet, hat ohne Listen aber keine einzige Regel.\n\n"
                          "Diese Listen jetzt herunterladen?")
        + namen
        + QStringLiteral("\n\nDer Download läuft über den SOCKS5-Proxy, wenn er eingeschaltet ist, sonst direkt von "
                         "deinem Rechner zu den Listen-Anbietern. Bei „Nein“ bleibt alles, wie es ist; Nebelkauz fragt beim nächsten Start wieder.");
}

void listen_anbieten(QWidget &fenster, Schutzkern &kern)
{
    // Computed again when the question finally runs, since the settings or folders may have
    // changed while it waited.
    const QStringList schluessel = listen_angebot_schluessel(kern.einst().daten);
    if (schluessel.isEmpty())
        return;
    if (dialoge::frage(&fenster, QStringLiteral("Filterlisten"), listen_angebot_text(schluessel)))
        kern.listen_herunterladen(schluessel);
}

void listen_angebot_vormerken(QWidget &fenster, Schutzkern &kern)
{
    // The filter is owned by the window through its parent.
    fenster.installEventFilter(new ErstesZeigen(fenster, kern));
}

void listen_angebot_neuer_start() { schon_gefragt() = false; }
