// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/dialoge_eingabe.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dialoge {
namespace {

// A store of its own, separate from dialoge.cpp's (each lives in its own anonymous namespace, with
// a different type).
EingabeTestantworten &antworten()
{
    static EingabeTestantworten a;
    return a;
}

// A short text as a label; a long one (or one with very long words, which a
// label cannot wrap) in a read-only text field of fixed size.
QWidget *text_feld(const QString &text, QWidget *eltern)
{
    // wort is the length of the current run of non-space UTF-16 units, laengstes the longest run
    // so far. For "aaa bb", laengstes is 3.
    int wort = 0;
    int laengstes = 0;
    for (const QChar c : text) {
        wort = c.isSpace() ? 0 : wort + 1;
        laengstes = qMax(laengstes, wort);
    }
    // A label is used only up to 400 units, at most 8 lines (fewer than 8 line feeds) and no word
    // over 60 units. Otherwise a scrolling field takes the text, because a label cannot break a
    // long word.
    if (text.size() <= 400 && text.count(QLatin1Char('\n')) < 8 && laengstes <= 60) {
        auto *label = new QLabel(text, eltern);
        label->setObjectName(QStringLiteral("text"));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        // Selectable for copying. Plain text keeps anything in it from becoming a link.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setMinimumWidth(320);
        return label;
    }
    auto *feld = new QPlainTextEdit(eltern);
    feld->setObjectName(QStringLiteral("text"));
    feld->setPlainText(text);
    feld->setReadOnly(true);
    // Also breaks inside a word that is longer than the line.
    feld->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    feld->setMinimumSize(460, 200);
    return feld;
}

// The Arabic letter mark, LRM and RLM, the embeddings and overrides U+202A to U+202E, and the
// isolates U+2066 to U+2069.
bool richtungszeichen(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E)
           || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

// The limit is tested before the next character is read, so a text exactly `zeichen` long gets no
// "…". For "abcd" with zeichen 3, i = 3 finds gezaehlt 3, and the result is "abc…".
QString klartext_kuerzen(const QString &text, int zeichen, int zeilen)
{
    QString ergebnis;
    int gezaehlt = 0;
    int zeile = 1;
    bool gekuerzt = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (gezaehlt >= zeichen) {
            gekuerzt = true;
            break;
        }
        char32_t c = text.at(i).unicode();
        // A valid pair becomes one code point and counts once. A lone surrogate stays one unit and
        // is replaced further down.
        if (QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        // Line breaks and tabs count toward `zeichen` too. "\r\n" counts once because its "\n" is
        // skipped below.
        ++gezaehlt;
        // One line break for "\r\n", "\r", "\n" and the Unicode separators.
        const bool umbruch = c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
        if (c == '\r' && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        if (umbruch || c == '\t') {
            // Any zeilen of 1 or less flattens the text: "ab\r\ncd" with zeilen 1 gives "ab cd".
            if (zeilen <= 1) {
                ergebnis += QLatin1Char(' ');
                continue;
            }
            // A tab is kept as it is and does not start a line.
            if (c == '\t') {
                ergebnis += QLatin1Char('\t');
                continue;
            }
            // With zeilen 2, "a\nb\nc" reaches zeile 3 at the second break and gives "a\nb…".
            if (++zeile > zeilen) {
                gekuerzt = true;
                break;
            }
            ergebnis += QLatin1Char('\n');
            continue;
        }
        // Other_Control also catches controls that are not line breaks, such as NUL and ESC.
        if (QChar::category(c) == QChar::Other_Control || richtungszeichen(c) || QChar::isSurrogate(c)) {
            ergebnis += QChar(QChar::ReplacementCharacter);
            continue;
        }
        // fromUcs4 writes a supplementary code point back as its surrogate pair.
        ergebnis += QString::fromUcs4(&c, 1);
    }
    if (gekuerzt)
        ergebnis += QStringLiteral("…");
    return ergebnis;
}

// The box lives on the stack, and exec() returns only once it is closed. All reads of its widgets
// happen before the function returns.
SeitenAntwort seiten_dialog(QWidget *eltern, const SeitenDialog &d, QPointer<QDialog> *offen)
{
    if (antworten().seite)
        return antworten().seite(d);

    QDialog box(eltern);
    box.setObjectName(QStringLiteral("seiten_dialog"));
    // Held by the page's window only: a page that opens box after box keeps
    // the user's other windows free.
    box.setWindowModality(Qt::WindowModal);
    box.setWindowTitle(d.titel);
    auto *spalte = new QVBoxLayout(&box);
    QString text = d.text;
    // A leave question ignores d.text and always shows the fixed German text.
    if (d.art == SeitenArt::Verlassen)
        text = QStringLiteral("Diese Seite verlassen?\n\nÄnderungen, die du vorgenommen hast, werden "
                              "möglicherweise nicht gespeichert.");
    spalte->addWidget(text_feld(text, &box));

    QLineEdit *eingabe = nullptr;
    if (d.art == SeitenArt::Eingabe) {
        eingabe = new QLineEdit(d.vorgabe, &box);
        eingabe->setObjectName(QStringLiteral("eingabe"));
        // The default text is selected, so typing replaces it.
        eingabe->selectAll();
        spalte->addWidget(eingabe);
    }
    QCheckBox *stumm = nullptr;
    if (d.stumm_angebot) {
        stumm = new QCheckBox(QStringLiteral("Keine weiteren Dialoge dieser Seite"), &box);
        stumm->setObjectName(QStringLiteral("stumm"));
        spalte->addWidget(stumm);
    }

    auto *knoepfe = new QDialogButtonBox(&box);
    const bool verlassen = d.art == SeitenArt::Verlassen;
    QPushButton *ok = knoepfe->addButton(verlassen ? QStringLiteral("Verlassen") : QStringLiteral("OK"),
                                         QDialogButtonBox::AcceptRole);
    QPushButton *abbrechen = nullptr;
    // A Meldung has only OK. Every other kind also gets a reject button.
    if (d.art != SeitenArt::Meldung)
        abbrechen = knoepfe->addButton(verlassen ? QStringLiteral("Bleiben") : QStringLiteral("Abbrechen"),
                                       QDialogButtonBox::RejectRole);
    // A question the page asks waits for a deliberate answer: Enter keeps
    // things as they are. A message and a prompt's text are confirmed by Enter.
    QPushButton *standard = abbrechen && d.art != SeitenArt::Eingabe ? abbrechen : ok;
    // Without autoDefault, a button that takes focus cannot become the default for that moment.
    // Enter therefore always triggers `standard`: Abbrechen for a Bestaetigung, Bleiben for
    // Verlassen, OK otherwise.
    ok->setAutoDefault(false);
    if (abbrechen)
        abbrechen->setAutoDefault(false);
    standard->setDefault(true);
    QObject::connect(knoepfe, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(knoepfe, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    spalte->addWidget(knoepfe);
    if (eingabe)
        eingabe->setFocus();
    else
        standard->setFocus();

    // `offen` points at the box only while exec() runs and is cleared right after, so the caller
    // never keeps a pointer to the destroyed stack object.
    if (offen)
        *offen = &box;
    SeitenAntwort antwort;
    // Anything but accept counts as not OK, including a close by the caller through `offen`.
    antwort.ok = box.exec() == QDialog::Accepted;
    if (offen)
        *offen = nullptr;
    // The prompt text is read only on OK, so a cancelled prompt returns an empty eingabe.
    if (antwort.ok && eingabe)
        antwort.eingabe = eingabe->text();
    // The tick is read whatever the answer, so it counts on Abbrechen or Bleiben as well.
    antwort.stumm = stumm && stumm->isChecked();
    return antwort;
}

std::optional<Zugang> anmeldung(QWidget *eltern, const AnmeldeDialog &d)
{
    if (antworten().anmeldung)
        return antworten().anmeldung(d);

    QDialog box(eltern);
    box.setObjectName(QStringLiteral("anmelde_dialog"));
    box.setWindowModality(Qt::WindowModal);
    box.setWindowTitle(d.titel);
    auto *spalte = new QVBoxLayout(&box);
    spalte->addWidget(text_feld(d.text, &box));
    // Plain text like the rest, so a site-controlled realm cannot format the warning.
    if (!d.warnung.isEmpty()) {
        auto *warnung = new QLabel(QStringLiteral("⚠ ") + d.warnung, &box);
        warnung->setObjectName(QStringLiteral("warnung"));
        warnung->setTextFormat(Qt::PlainText);
        warnung->setWordWrap(true);
        spalte->addWidget(warnung);
    }
    auto *formular = new QFormLayout;
    auto *name = new QLineEdit(&box);
    name->setObjectName(QStringLiteral("benutzer"));
    auto *passwort = new QLineEdit(&box);
    passwort->setObjectName(QStringLiteral("passwort"));
    passwort->setEchoMode(QLineEdit::Password);
    formular->addRow(QStringLiteral("Benutzername:"), name);
    formular->addRow(QStringLiteral("Passwort:"), passwort);
    spalte->addLayout(formular);

    auto *knoepfe = new QDialogButtonBox(&box);
    // Enter submits the sign-in.
    knoepfe->addButton(QStringLiteral("Anmelden"), QDialogButtonBox::AcceptRole)->setDefault(true);
    knoepfe->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    QObject::connect(knoepfe, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(knoepfe, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    spalte->addWidget(knoepfe);
    name->setFocus();

    // Cancel or close gives nullopt. An accepted box with both fields empty still returns a Zugang
    // with empty strings.
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return Zugang{name->text(), passwort->text()};
}

// Replaces both handlers at once. An empty struct restores the real dialogs.
void eingabe_testantworten_setzen(EingabeTestantworten a) { antworten() = std::move(a); }

} // namespace dialoge
