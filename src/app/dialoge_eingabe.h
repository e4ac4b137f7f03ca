// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

// The boxes a page's content fills: the page's own dialogs (alert, confirm,
// prompt, the leave-page question) and the sign-in a site or proxy asks for.
// Like every box of the browser, all text is plain text; the caller hands in
// page-controlled text already cut with `klartext_kuerzen`.
namespace dialoge {

enum class SeitenArt { Meldung, Bestaetigung, Eingabe, Verlassen };

struct SeitenDialog
{
    SeitenArt art = SeitenArt::Meldung;
    QString titel;              // the site's host
    QString text;               // the page's message
    QString vorgabe;            // a prompt's default text
    bool stumm_angebot = false; // offers "Keine weiteren Dialoge dieser Seite"
};

struct SeitenAntwort
{
    bool ok = false;    // OK / Verlassen; false: Abbrechen / Bleiben / closed
    QString eingabe;    // a prompt's text on OK
    bool stumm = false; // "Keine weiteren Dialoge dieser Seite" was ticked
};

// Modal; `offen`, when given, points at the box while it is shown, so the
// caller can close it (a page whose process ended answers nothing more).
SeitenAntwort seiten_dialog(QWidget *eltern, const SeitenDialog &dialog, QPointer<QDialog> *offen = nullptr);

struct AnmeldeDialog
{
    QString titel;
    QString text;    // who asks, and for which realm
    QString warnung; // a line shown with ⚠; empty: none
};

struct Zugang
{
    QString name;
    QString passwort;
};

// Modal sign-in with user name and password; none when cancelled.
std::optional<Zugang> anmeldung(QWidget *eltern, const AnmeldeDialog &dialog);

// Page-controlled text fit for a box: control characters and the marks that
// turn the writing direction are replaced by U+FFFD, at most `zeichen` code
// points and `zeilen` lines are kept, "…" marks a cut. With `zeilen` 1 line
// breaks and tabs become blanks. Only the kept part is ever looked at, so a
// text of megabytes costs no more than a short one.
QString klartext_kuerzen(const QString &text, int zeichen, int zeilen);

// Test seam: while a handler is set, it answers instead of a box being shown.
struct EingabeTestantworten
{
    std::function<SeitenAntwort(const SeitenDialog &)> seite;
    std::function<std::optional<Zugang>(const AnmeldeDialog &)> anmeldung;
};
void eingabe_testantworten_setzen(EingabeTestantworten antworten);

} // namespace dialoge
