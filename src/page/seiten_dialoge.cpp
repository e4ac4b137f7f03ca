// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "page/seiten_dialoge.h"

#include "app/beschriftung.h"
#include "app/dialoge_eingabe.h"
#include "page/seiten_umgebung.h"

#include <QDialog>
#include <QUrl>

SeitenDialoge::SeitenDialoge(SeitenFenster &fenster, QObject *eltern) : QObject(eltern), _fenster(fenster) {}

QString SeitenDialoge::titel_fuer(const QUrl &herkunft)
{
    const QString host = herkunft.host();
    if (!host.isEmpty())
        return dialoge::klartext_kuerzen(host, TITEL_ZEICHEN, 1);
    if (herkunft.scheme() == QLatin1String("file"))
        return QStringLiteral("Lokale Datei");
    return QStringLiteral("Diese Seite");
}

std::optional<dialoge::SeitenAntwort> SeitenDialoge::_zeigen(dialoge::SeitenDialog &d)
{
    // _anzahl counts the boxes since the user's last navigation, and it is raised before the test.
    // The first box (1) offers no silence; the second (2) and every later one do.
    d.stumm_angebot = ++_anzahl > 1;
    // The box runs an event loop of its own: the page (and this) may be gone after it.
    QPointer<SeitenDialoge> selbst(this);
    // _tiefe is raised while the box is open, so that drucken_erlaubt refuses to print meanwhile.
    ++_tiefe;
    dialoge::SeitenAntwort antwort = dialoge::seiten_dialog(_fenster.dialog_eltern(), d, &_offen);
    // If the object was destroyed during the box's event loop, its members must not be touched, so
    // _tiefe is left as it is.
    if (!selbst)
        return std::nullopt;
    --_tiefe;
    // Once chosen, silence stays on until vom_nutzer_navigiert.
    _stumm = _stumm || antwort.stumm;
    return antwort;
}

void SeitenDialoge::meldung(const QUrl &herkunft, const QString &text)
{
    // A silenced page's alert is dropped without a box.
    if (_stumm)
        return;
    dialoge::SeitenDialog d;
    d.art = dialoge::SeitenArt::Meldung;
    d.titel = titel_fuer(herkunft);
    d.text = dialoge::klartext_kuerzen(text, TEXT_ZEICHEN, TEXT_ZEILEN);
    _zeigen(d);
}

bool SeitenDialoge::bestaetigung(const QUrl &herkunft, const QString &text)
{
    // A silenced page's confirm counts as No.
    if (_stumm)
        return false;
    dialoge::SeitenDialog d;
    d.art = dialoge::SeitenArt::Bestaetigung;
    d.titel = titel_fuer(herkunft);
    d.text = dialoge::klartext_kuerzen(text, TEXT_ZEICHEN, TEXT_ZEILEN);
    const std::optional<dialoge::SeitenAntwort> antwort = _zeigen(d);
    return antwort && antwort->ok;
}

bool SeitenDialoge::verlassen(const QUrl &herkunft)
{
    // A silenced page may not keep the user either.
    if (_stumm)
        return true;
    dialoge::SeitenDialog d;
    d.art = dialoge::SeitenArt::Verlassen;
    d.titel = titel_fuer(herkunft);
    const std::optional<dialoge::SeitenAntwort> antwort = _zeigen(d);
    // geblieben is emitted only for a real "stay" answer. A vanished object (nullopt) counts as
    // leave.
    if (antwort && !antwort->ok)
        emit geblieben();
    return !antwort || antwort->ok;
}

bool SeitenDialoge::eingabe(const QUrl &herkunft, const QString &text, const QString &vorgabe, QString *ergebnis)
{
    if (_stumm)
        return false;
    dialoge::SeitenDialog d;
    d.art = dialoge::SeitenArt::Eingabe;
    d.titel = titel_fuer(herkunft);
    d.text = dialoge::klartext_kuerzen(text, TEXT_ZEICHEN, TEXT_ZEILEN);
    // A single line: the default text is the start of what the user types.
    // No "…" in it: it would become part of the answer.
    d.vorgabe = dialoge::klartext_kuerzen(erste_zeichen(vorgabe, VORGABE_ZEICHEN), VORGABE_ZEICHEN, 1);
    const std::optional<dialoge::SeitenAntwort> antwort = _zeigen(d);
    // If the object vanished, this is treated like Cancel, and ergebnis is left untouched.
    if (!antwort)
        return false;
    // ergebnis may be null, and it is written only on OK.
    if (antwort->ok && ergebnis)
        *ergebnis = antwort->eingabe;
    return antwort->ok;
}

bool SeitenDialoge::drucken_erlaubt(const QUrl &herkunft)
{
    // While any box is open, or once the page is silenced, a print request is refused without
    // asking.
    if (_stumm || _tiefe > 0)
        return false;
    if (!_gedruckt) {
        _gedruckt = true;
        ++_anzahl; // a box after the print dialog offers the silence
        return true;
    }
    dialoge::SeitenDialog d;
    d.art = dialoge::SeitenArt::Bestaetigung;
    d.titel = titel_fuer(herkunft);
    d.text = QStringLiteral("Die Seite möchte erneut drucken. Druckdialog öffnen?");
    const std::optional<dialoge::SeitenAntwort> antwort = _zeigen(d);
    return antwort && antwort->ok;
}

void SeitenDialoge::vom_nutzer_navigiert()
{
    // This resets all three values that the page's own reloads and redirects keep.
    _anzahl = 0;
    _stumm = false;
    _gedruckt = false;
}

void SeitenDialoge::abbrechen()
{
    // _offen is a QPointer, null when no box exists. reject() ends the box's loop unanswered, so
    // _zeigen returns.
    if (_offen)
        _offen->reject();
}
