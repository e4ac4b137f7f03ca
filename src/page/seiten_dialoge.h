// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "app/dialoge_eingabe.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class QDialog;
class QUrl;
class SeitenFenster;

// The boxes a page opens with alert, confirm, prompt and its leave-page
// question: in German, titled with the site's host, the page's text plain and
// cut to a readable size. From the second box on the user may silence the
// page; so may a loop of boxes never hold the window. The silence and the
// count last until the user goes somewhere himself (address bar, bookmark,
// back or forward): a page that reloads or moves itself keeps them.
class SeitenDialoge : public QObject
{
    Q_OBJECT

public:
    static constexpr int TEXT_ZEICHEN = 3000;
    static constexpr int TEXT_ZEILEN = 40;
    static constexpr int TITEL_ZEICHEN = 80;
    // As much as a line edit takes at all.
    static constexpr int VORGABE_ZEICHEN = 32767;

    SeitenDialoge(SeitenFenster &fenster, QObject *eltern);

    void meldung(const QUrl &herkunft, const QString &text);
    bool bestaetigung(const QUrl &herkunft, const QString &text);
    // The leave-page question; true: leave.
    bool verlassen(const QUrl &herkunft);
    bool eingabe(const QUrl &herkunft, const QString &text, const QString &vorgabe, QString *ergebnis);
    // The page's window.print(): whether the print dialog may open. The
    // first request of a page opens it at once; every further one is a box
    // of the page like the others (and may silence it).
    bool drucken_erlaubt(const QUrl &herkunft);

    // A navigation the user started: the page may speak again.
    void vom_nutzer_navigiert();
    // The page's process is gone: an open box is closed unanswered.
    void abbrechen();
    bool offen() const { return _tiefe > 0; }
    bool stumm() const { return _stumm; }

    // The box's title for a page of `herkunft`: its host, or what it is.
    static QString titel_fuer(const QUrl &herkunft);

signals:
    // The user answered the leave-page question with "Bleiben".
    void geblieben();

private:
    // Shows `d` (the silence offered from the page's second box on); none
    // when this object went away while the box was open.
    std::optional<dialoge::SeitenAntwort> _zeigen(dialoge::SeitenDialog &d);

    SeitenFenster &_fenster;
    int _anzahl = 0;
    bool _stumm = false;
    int _tiefe = 0; // boxes open right now (a box of another tab may nest)
    bool _gedruckt = false; // the page asked to print since the user's last navigation
    QPointer<QDialog> _offen;
};
