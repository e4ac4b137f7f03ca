// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
//
// The boxes that page content fills: page-controlled text cut and cleaned,
// and the real boxes answered as a user answers them.
#include "app/dialoge_eingabe.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Returns the first push button anywhere below wurzel, at any depth, whose text matches exactly,
// or nullptr when there is none; the tests pick buttons by their German label, so a renamed button
// makes this return nullptr.
QPushButton *knopf(QWidget *wurzel, const QString &text)
{
    for (QPushButton *k : wurzel->findChildren<QPushButton *>())
        if (k->text() == text)
            return k;
    return nullptr;
}

// Runs `handlung` on the modal box as soon as it shows.
void bei_box(std::function<void(QDialog *)> handlung)
{
    // seiten_dialog and anmeldung block in the box's own event loop until it closes, so the action
    // has to be queued before the call; the timer polls every 20 ms for the box from inside that
    // loop.
    auto *zeit = new QTimer;
    zeit->setInterval(20);
    // handlung is captured by value, so the copy outlives bei_box, which returns before the box
    // even exists.
    QObject::connect(zeit, &QTimer::timeout, [zeit, handlung] {
        // activeModalWidget is null, or not a QDialog, until the box is up; qobject_cast then
        // yields nullptr and the timer simply ticks again.
        if (auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            // Stopping before handlung runs makes it fire once, even if handlung processes events
            // and lets another tick through; deleteLater frees the parentless timer after this
            // slot returns.
            zeit->stop();
            zeit->deleteLater();
            handlung(box);
        }
    });
    zeit->start();
}

} // namespace

class TestDialogeEingabe : public QObject
{
    Q_OBJECT

private slots:
    void kuerzen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("zeichen");
        QTest::addColumn<int>("zeilen");
        QTest::addColumn<QString>("erwartet");
        // Columns are input, character limit, line limit and expected result; text within both
        // limits comes back unchanged, markup included, because the box shows it as plain text
        // (see seiten_box).
        QTest::newRow("kurz") << "Hallo <b>Welt</b>" << 100 << 5 << "Hallo <b>Welt</b>";
        // Over the limit the first zeichen characters stay and one ellipsis is added: "abcdef"
        // with 3 gives "abc…", while "abc" with 3 ("genau") gets no ellipsis.
        QTest::newRow("lang") << "abcdef" << 3 << 5 << "abc…";
        QTest::newRow("genau") << "abc" << 3 << 5 << "abc";
        // Lines are cut the same way: four lines with a limit of 2 keep "a" and "b", and the
        // ellipsis follows the second.
        QTest::newRow("zeilen") << "a\nb\nc\nd" << 100 << 2 << "a\nb…";
        // CRLF and a lone CR each become one \n, so three lines of mixed style stay three lines.
        QTest::newRow("crlf") << "a\r\nb\rc" << 100 << 5 << "a\nb\nc";
        // With a one-line limit every break and the tab turn into a single space instead of being
        // cut off.
        QTest::newRow("einzeilig") << "a\nb\tc\r\nd" << 100 << 1 << "a b c d";
        // NUL, ESC, DEL and the C1 control U+0085 are each replaced one for one by U+FFFD, not
        // dropped.
        QTest::newRow("steuerzeichen") << QStringLiteral("a\u0000b\u001Bc\u007Fd\u0085e") << 100 << 5
                                       << QStringLiteral("a\uFFFDb\uFFFDc\uFFFDd\uFFFDe");
        // Direction overrides, isolates and marks are replaced the same way, so they cannot
        // reorder the text that follows them in the box.
        QTest::newRow("richtung") << QStringLiteral("x\u202Eevil\u2066y\u200F") << 100 << 5
                                  << QStringLiteral("x\uFFFDevil\uFFFDy\uFFFD");
        // A pair of surrogates is one character and never split.
        QTest::newRow("emoji") << QStringLiteral("😀😀😀") << 2 << 5 << QStringLiteral("😀😀…");
        // A high surrogate with no partner is not a character and becomes U+FFFD.
        QTest::newRow("einzelnes surrogat") << QString(QChar(0xD800)) + QStringLiteral("a") << 100 << 5
                                            << QStringLiteral("\uFFFDa");
        // U+2028 counts as a line break and is written as \n.
        QTest::newRow("trennzeichen") << QStringLiteral("a\u2028b") << 100 << 5 << "a\nb";
    }

    void kuerzen()
    {
        QFETCH(QString, text);
        QFETCH(int, zeichen);
        QFETCH(int, zeilen);
        QFETCH(QString, erwartet);
        QCOMPARE(dialoge::klartext_kuerzen(text, zeichen, zeilen), erwartet);
    }

    // A page's question in the real box: German buttons, "Abbrechen" the
    // default, the text plain, the silence box ticked by the user.
    void seiten_box()
    {
        dialoge::SeitenDialog d;
        d.art = dialoge::SeitenArt::Bestaetigung;
        d.titel = QStringLiteral("seite.test");
        d.text = QStringLiteral("<b>fett?</b>");
        d.stumm_angebot = true;
        // QVERIFY and QCOMPARE inside the callback only leave the lambda, not the test, so most
        // results are copied out and compared after the box has closed.
        QString titel;
        Qt::TextFormat format = Qt::AutoText;
        bool abbrechen_standard = false;
        Qt::WindowModality modal = Qt::NonModal;
        bei_box([&](QDialog *box) {
            titel = box->windowTitle();
            modal = box->windowModality();
            auto *label = box->findChild<QLabel *>(QStringLiteral("text"));
            QVERIFY(label);
            // The label holds the page's text exactly as given, tags and all; the PlainText format
            // checked below keeps them from being rendered.
            QCOMPARE(label->text(), d.text);
            format = label->textFormat();
            abbrechen_standard = knopf(box, QStringLiteral("Abbrechen"))->isDefault();
            // Ticking the silence box before OK is what makes antwort.stumm true.
            box->findChild<QCheckBox *>(QStringLiteral("stumm"))->setChecked(true);
            QCOMPARE(box->findChild<QCheckBox *>(QStringLiteral("stumm"))->text(),
                     QStringLiteral("Keine weiteren Dialoge dieser Seite"));
            knopf(box, QStringLiteral("OK"))->click();
        });
        // Blocks until the queued callback clicks OK; a null parent is accepted.
        const dialoge::SeitenAntwort antwort = dialoge::seiten_dialog(nullptr, d);
        QVERIFY(antwort.ok);
        QVERIFY(antwort.stumm);
        QCOMPARE(titel, QStringLiteral("seite.test"));
        QCOMPARE(format, Qt::PlainText);
        QVERIFY(abbrechen_standard);
        // Other windows stay usable while a page's box waits.
        QCOMPARE(modal, Qt::WindowModal);
    }

    void eingabe_box()
    {
        dialoge::SeitenDialog d;
        d.art = dialoge::SeitenArt::Eingabe;
        d.titel = QStringLiteral("seite.test");
        d.text = QStringLiteral("Name?");
        d.vorgabe = QStringLiteral("vor");
        bool ohne_stumm = false;
        bei_box([&](QDialog *box) {
            // stumm_angebot keeps its default here, and the box then has no check box at all.
            ohne_stumm = box->findChild<QCheckBox *>() == nullptr;
            auto *feld = box->findChild<QLineEdit *>(QStringLiteral("eingabe"));
            QCOMPARE(feld->text(), QStringLiteral("vor"));
            feld->setText(QStringLiteral("Ännchen"));
            // Return in the field accepts the box like OK, and the answer carries the edited text,
            // umlaut included.
            QTest::keyClick(feld, Qt::Key_Return);
        });
        const dialoge::SeitenAntwort antwort = dialoge::seiten_dialog(nullptr, d);
        QVERIFY(antwort.ok);
        QCOMPARE(antwort.eingabe, QStringLiteral("Ännchen"));
        QVERIFY(ohne_stumm);
    }

    void verlassen_box()
    {
        dialoge::SeitenDialog d;
        d.art = dialoge::SeitenArt::Verlassen;
        d.titel = QStringLiteral("seite.test");
        bool bleiben_standard = false;
        bei_box([&](QDialog *box) {
            // "Bleiben" is the default button, so Enter keeps the page.
            bleiben_standard = knopf(box, QStringLiteral("Bleiben"))->isDefault();
            QVERIFY(knopf(box, QStringLiteral("Verlassen")));
            box->reject(); // Esc, the window's close button
        });
        // Rejecting the box, as Esc does, yields ok false.
        QVERIFY(!dialoge::seiten_dialog(nullptr, d).ok);
        QVERIFY(bleiben_standard);
    }

    // The box can be closed from outside while it is shown.
    void von_aussen_schliessen()
    {
        dialoge::SeitenDialog d;
        d.art = dialoge::SeitenArt::Meldung;
        // seiten_dialog fills this pointer while the box is shown; QPointer turns null once the
        // box is destroyed.
        QPointer<QDialog> offen;
        bool war_offen = false;
        bei_box([&](QDialog *) {
            // The pointer is already set by the time the box is active, so other code can close it
            // through the pointer.
            war_offen = !offen.isNull();
            offen->reject();
        });
        dialoge::seiten_dialog(nullptr, d, &offen);
        QVERIFY(war_offen);
        // Null after return: the box was deleted, not just hidden.
        QVERIFY(offen.isNull());
    }

    void anmelde_box()
    {
        dialoge::AnmeldeDialog d;
        d.titel = QStringLiteral("Anmeldung");
        d.text = QStringLiteral("„router.test“ verlangt eine Anmeldung.");
        d.warnung = QStringLiteral("unverschlüsselt");
        QString warnung;
        bei_box([&](QDialog *box) {
            warnung = box->findChild<QLabel *>(QStringLiteral("warnung"))->text();
            // Markup in the user name is returned verbatim, not stripped.
            box->findChild<QLineEdit *>(QStringLiteral("benutzer"))->setText(QStringLiteral("<i>ich</i>"));
            auto *passwort = box->findChild<QLineEdit *>(QStringLiteral("passwort"));
            QCOMPARE(passwort->echoMode(), QLineEdit::Password);
            passwort->setText(QStringLiteral("geheim"));
            knopf(box, QStringLiteral("Anmelden"))->click();
        });
        const std::optional<dialoge::Zugang> zugang = dialoge::anmeldung(nullptr, d);
        QVERIFY(zugang);
        QCOMPARE(zugang->name, QStringLiteral("<i>ich</i>"));
        QCOMPARE(zugang->passwort, QStringLiteral("geheim"));
        // The warning label shows the given warning with "⚠ " in front.
        QCOMPARE(warnung, QStringLiteral("⚠ unverschlüsselt"));

        // An empty warning means no label named "warnung" exists at all.
        d.warnung.clear();
        bool ohne_warnung = false;
        bei_box([&](QDialog *box) {
            ohne_warnung = box->findChild<QLabel *>(QStringLiteral("warnung")) == nullptr;
            knopf(box, QStringLiteral("Abbrechen"))->click();
        });
        // Abbrechen yields an empty optional.
        QVERIFY(!dialoge::anmeldung(nullptr, d));
        QVERIFY(ohne_warnung);
    }
};

// QTEST_MAIN rather than the GUI-less variant, since these tests show real widgets.
QTEST_MAIN(TestDialogeEingabe)
#include "tst_dialoge_eingabe.moc"
