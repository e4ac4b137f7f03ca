// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QPointer>
#include <QToolBar>
#include <QWebEnginePage>

class QAction;
class QLabel;
class QLineEdit;
class QMainWindow;
class QTabWidget;
class QToolButton;
class QWebEngineFindTextResult;

// Find in page: a bar under the page that searches the current tab as the
// user types and names the match in view ("2 von 5"). Enter or F3 go to the
// next match, Shift+Enter or Shift+F3 to the previous one, Esc closes the
// bar and takes the highlight away. It follows the tab in view.
class Suchleiste : public QToolBar
{
    Q_OBJECT

public:
    // Longer text is cut: no page holds a useful match of more, and every
    // keystroke sends the whole text to the engine.
    static constexpr int HOECHSTENS = 1000;

    Suchleiste(QMainWindow *fenster, QTabWidget *tabs);

    // Shows the bar with the cursor in the field, its text selected.
    void oeffnen();
    void weiter();
    void zurueck();
    // Hides the bar and takes the highlight from the page.
    void schliessen();
    // "Suchen …" (Ctrl+F), for the menu.
    QAction *aktion() const { return _oeffnen; }

protected:
    bool eventFilter(QObject *objekt, QEvent *ereignis) override;

private:
    QTabWidget *_tabs;
    QLineEdit *_feld = nullptr;
    QLabel *_treffer = nullptr;
    QToolButton *_gross_klein = nullptr;
    QAction *_oeffnen = nullptr;
    QPointer<QWebEnginePage> _seite; // the page that carries the highlight
    quint64 _anfrage = 0;            // answers to older searches are dropped

    QWebEnginePage *_aktuelle_seite() const;
    void _suchen(QWebEnginePage::FindFlags richtung = {});
    void _ergebnis(quint64 anfrage, const QWebEngineFindTextResult &ergebnis);
    void _markierung_entfernen();
    void _tab_gewechselt();
};
