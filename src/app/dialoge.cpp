// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/dialoge.h"

#include <QFileDialog>
#include <QMessageBox>

namespace dialoge {
namespace {

// A function-local static created on first use. testantworten_setzen replaces all three handlers
// together, so an empty Testantworten removes every one.
Testantworten &antworten()
{
    static Testantworten a;
    return a;
}

// The return after the switch is reached only for a value outside the three enumerators.
QMessageBox::Icon symbol(Art art)
{
    switch (art) {
    case Art::Frage:
        return QMessageBox::Question;
    case Art::Warnung:
        return QMessageBox::Warning;
    case Art::Info:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

} // namespace

bool frage(QWidget *eltern, const QString &titel, const QString &text, Art art)
{
    // While a handler is set, no widget is built, so tests never block on exec().
    if (antworten().frage)
        return antworten().frage(art, titel, text);
    QMessageBox box(symbol(art), titel, text, QMessageBox::Yes | QMessageBox::No, eltern);
    box.setTextFormat(Qt::PlainText);
    // Default and Escape are both No, so Enter, Esc or closing the box all answer false.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void info(QWidget *eltern, const QString &titel, const QString &text, Art art)
{
    if (antworten().info) {
        antworten().info(art, titel, text);
        return;
    }
    QMessageBox box(symbol(art), titel, text, QMessageBox::Ok, eltern);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QString datei_speichern(QWidget *eltern, const QString &titel, const QString &startpfad)
{
    if (antworten().datei)
        return antworten().datei(titel, startpfad);
    // Qt's own dialog: a desktop's native one keeps a list of recent files.
    return QFileDialog::getSaveFileName(eltern, titel, startpfad, QString(), nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

// Moved in, so the std::function objects are not copied.
void testantworten_setzen(Testantworten a) { antworten() = std::move(a); }

} // namespace dialoge
