// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "features/listen_angebot.h"

#include "app/dialoge.h"
#include "filter/listen.h"
#include "window/browser.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace {

// Once per program start: the first window that is shown takes it.
bool &schon_gefragt()
{
    static bool gefragt = false;
    return gefragt;
}

// Waits for the window's first Show, then hands the question to the event
// loop, so the window is on screen before the box.
class ErstesZeigen : public QObject
{
public:
    explicit ErstesZeigen(Browser &fenster) : QObject(&fenster), _fenster(&fenster) {}

protected:
    bool eventFilter(QObject *objekt, QEvent *ereignis) override
    {
        if (objekt == _fenster && ereignis->type() == QEvent::Show) {
            _fenster->removeEventFilter(this);
            if (!schon_gefragt()) {
                schon_gefragt() = true;
                QPointer<Browser> fenster = _fenster;
                QTimer::singleShot(0, fenster, [fenster] {
                    if (fenster)
                        listen_anbieten(*fenster);
                });
            }
            deleteLater();
        }
        return false;
    }

private:
    Browser *_fenster;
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
    if (!schalter_an(daten, "filterlisten_nutzen") || eigene_liste_da())
        return {};
    const Json aktiv = aktive_listen(daten);
    QStringList schluessel;
    for (const auto &liste : LISTEN) {
        if (!liste_aktiv(aktiv, liste.key))
            continue;
        const QString key = QString::fromUtf8(liste.key);
        if (QFileInfo::exists(LISTEN_ORDNER() + QLatin1Char('/') + key + QStringLiteral(".txt")))
            return {};
        schluessel << key;
    }
    return schluessel;
}

QString listen_angebot_text(const QStringList &schluessel)
{
    QString namen;
    for (const auto &liste : LISTEN)
        if (schluessel.contains(QString::fromUtf8(liste.key)))
            namen += QStringLiteral("\n• ") + QString::fromUtf8(liste.name);
    return QStringLiteral("Es ist noch keine Filterliste vorhanden. „Adblock-Filterlisten für Netzwerkanfragen "
                          "verwenden“ ist eingeschaltet, hat ohne Listen aber keine einzige Regel.\n\n"
                          "Diese Listen jetzt herunterladen?")
        + namen
        + QStringLiteral("\n\nDer Download läuft direkt von deinem Rechner zu den Listen-Anbietern, nicht über den "
                         "Proxy. Bei „Nein“ bleibt alles, wie es ist; Nebelkauz fragt beim nächsten Start wieder.");
}

void listen_anbieten(Browser &fenster)
{
    const QStringList schluessel = listen_angebot_schluessel(fenster.einst.daten);
    if (schluessel.isEmpty())
        return;
    if (dialoge::frage(&fenster, QStringLiteral("Filterlisten"), listen_angebot_text(schluessel)))
        fenster.listen_herunterladen(schluessel);
}

void listen_angebot_vormerken(Browser &fenster) { fenster.installEventFilter(new ErstesZeigen(fenster)); }

void listen_angebot_neuer_start() { schon_gefragt() = false; }
