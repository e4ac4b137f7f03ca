// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QString>
#include <functional>

class QWidget;

// Every box of the browser goes through here: questions are Yes/No with No as
// the default, and all text is plain text, so a page-controlled host name or
// file name is never rendered as rich text.
namespace dialoge {

enum class Art { Frage, Warnung, Info };

// Modal question; true only on Yes.
bool frage(QWidget *eltern, const QString &titel, const QString &text, Art art = Art::Frage);

// Modal box with the single button OK.
void info(QWidget *eltern, const QString &titel, const QString &text, Art art = Art::Info);

// Qt's save-file dialog; empty when cancelled.
QString datei_speichern(QWidget *eltern, const QString &titel, const QString &startpfad);

// Test seam: while a handler is set, it answers instead of a box being shown.
// Each handler receives the box's kind, title and text (or start path).
struct Testantworten
{
    std::function<bool(Art, const QString &titel, const QString &text)> frage;
    std::function<void(Art, const QString &titel, const QString &text)> info;
    std::function<QString(const QString &titel, const QString &startpfad)> datei;
};
void testantworten_setzen(Testantworten antworten);

} // namespace dialoge
