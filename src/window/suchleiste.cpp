// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/suchleiste.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabWidget>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QWebEngineView>

Suchleiste::Suchleiste(QMainWindow *fenster, QTabWidget *tabs) : QToolBar(fenster), _tabs(tabs)
{
    setObjectName(QStringLiteral("suchleiste"));
    setWindowTitle(QStringLiteral("Suchen"));
    setMovable(false);
    setFloatable(false);
    // Under the page, above the status bar.
    fenster->addToolBar(Qt::BottomToolBarArea, this);
    // Hidden from the start; the bar appears only through oeffnen.
    hide();
    // No entry in the toolbars' context menu: the bar comes with Ctrl+F.
    toggleViewAction()->setVisible(false);

    addWidget(new QLabel(QStringLiteral("Suchen:"), this));
    _feld = new QLineEdit(this);
    _feld->setObjectName(QStringLiteral("suchfeld"));
    // Caps what is sent to the engine with each keystroke.
    _feld->setMaxLength(HOECHSTENS);
    _feld->setClearButtonEnabled(true);
    _feld->setMaximumWidth(320);
    _feld->installEventFilter(this);
    addWidget(_feld);
    connect(_feld, &QLineEdit::textChanged, this, [this] { _suchen(); });

    // Adds an action to the bar and binds it to one of the bar's operations; returned so the
    // caller can name it.
    const auto knopf = [this](const QString &text, void (Suchleiste::*operation)()) {
        auto *a = new QAction(text, this);
        connect(a, &QAction::triggered, this, operation);
        addAction(a);
        return a;
    };
    QAction *zurueck_knopf = knopf(QStringLiteral("▲"), &Suchleiste::zurueck);
    zurueck_knopf->setObjectName(QStringLiteral("suche_zurueck"));
    zurueck_knopf->setToolTip(QStringLiteral("Vorheriger Treffer (Umschalt+F3)"));
    QAction *weiter_knopf = knopf(QStringLiteral("▼"), &Suchleiste::weiter);
    weiter_knopf->setObjectName(QStringLiteral("suche_weiter"));
    weiter_knopf->setToolTip(QStringLiteral("Nächster Treffer (F3)"));

    _gross_klein = new QToolButton(this);
    _gross_klein->setObjectName(QStringLiteral("gross_klein"));
    _gross_klein->setText(QStringLiteral("Aa"));
    _gross_klein->setCheckable(true);
    _gross_klein->setToolTip(QStringLiteral("Groß-/Kleinschreibung beachten"));
    // The engine takes the same text again as "next match", whatever the
    // flags: the search starts anew.
    connect(_gross_klein, &QToolButton::toggled, this, [this] {
        _markierung_entfernen();
        _suchen();
    });
    addWidget(_gross_klein);

    _treffer = new QLabel(this);
    _treffer->setObjectName(QStringLiteral("treffer"));
    _treffer->setMinimumWidth(90);
    _treffer->setTextFormat(Qt::PlainText);
    addWidget(_treffer);

    QAction *zu = knopf(QStringLiteral("✕"), &Suchleiste::schliessen);
    zu->setObjectName(QStringLiteral("suche_schliessen"));
    zu->setToolTip(QStringLiteral("Suche schließen (Esc)"));

    // On the window, so the keys work wherever the focus is in it.
    _oeffnen = new QAction(QStringLiteral("Suchen …"), fenster);
    _oeffnen->setObjectName(QStringLiteral("suchen"));
    _oeffnen->setShortcut(QKeySequence(QKeySequence::Find));
    connect(_oeffnen, &QAction::triggered, this, &Suchleiste::oeffnen);
    fenster->addAction(_oeffnen);
    auto *f3 = new QAction(fenster);
    f3->setShortcut(QKeySequence(Qt::Key_F3));
    // With the bar closed or the field empty, F3 opens the bar instead of searching for nothing.
    connect(f3, &QAction::triggered, this, [this] {
        if (isHidden() || _feld->text().isEmpty())
            oeffnen();
        else
            weiter();
    });
    fenster->addAction(f3);
    auto *umschalt_f3 = new QAction(fenster);
    umschalt_f3->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    connect(umschalt_f3, &QAction::triggered, this, [this] {
        if (isHidden() || _feld->text().isEmpty())
            oeffnen();
        else
            zurueck();
    });
    fenster->addAction(umschalt_f3);

    // A tab switch moves the search to the new page.
    connect(_tabs, &QTabWidget::currentChanged, this, &Suchleiste::_tab_gewechselt);
}

QWebEnginePage *Suchleiste::_aktuelle_seite() const
{
    // Null when there is no tab or the current tab is not a web view.
    auto *ansicht = qobject_cast<QWebEngineView *>(_tabs->currentWidget());
    return ansicht ? ansicht->page() : nullptr;
}

void Suchleiste::oeffnen()
{
    // Only a reopened bar searches again; Ctrl+F on an open bar just refocuses the field and
    // selects its text.
    const bool war_offen = !isHidden();
    show();
    _feld->setFocus(Qt::ShortcutFocusReason);
    _feld->selectAll();
    // Reopened with the old text: its matches are shown again.
    if (!war_offen && !_feld->text().isEmpty())
        _suchen();
}

void Suchleiste::weiter() { _suchen(); }

void Suchleiste::zurueck() { _suchen(QWebEnginePage::FindBackward); }

void Suchleiste::schliessen()
{
    // Clears the page's highlight and the count before hiding, while the highlighted page is still
    // known.
    _markierung_entfernen();
    _treffer->clear();
    hide();
    if (auto *ansicht = qobject_cast<QWebEngineView *>(_tabs->currentWidget()))
        ansicht->setFocus(Qt::OtherFocusReason);
}

bool Suchleiste::eventFilter(QObject *objekt, QEvent *ereignis)
{
    // Only the field's events are looked at; everything else passes on.
    if (objekt != _feld)
        return false;
    // Esc belongs to the field while it has the focus, before the window's
    // own Esc (stop loading) can take it.
    if (ereignis->type() == QEvent::ShortcutOverride) {
        auto *taste = static_cast<QKeyEvent *>(ereignis);
        if (taste->key() == Qt::Key_Escape) {
            // Accepting the override makes Esc arrive here as a key press instead of firing the
            // window's shortcut.
            ereignis->accept();
            return true;
        }
        return false;
    }
    if (ereignis->type() != QEvent::KeyPress)
        return false;
    auto *taste = static_cast<QKeyEvent *>(ereignis);
    switch (taste->key()) {
    case Qt::Key_Escape:
        schliessen();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Shift+Enter steps backwards, plain Enter forwards.
        if (taste->modifiers() & Qt::ShiftModifier)
            zurueck();
        else
            weiter();
        return true;
    default:
        return false;
    }
}

void Suchleiste::_suchen(QWebEnginePage::FindFlags richtung)
{
    QWebEnginePage *seite = _aktuelle_seite();
    const QString text = _feld->text();
    // Nothing is searched while the bar is hidden or the tab has no page.
    if (!seite || isHidden())
        return;
    // The highlight left on another page is removed before the new page is searched.
    if (_seite && _seite != seite)
        _markierung_entfernen();
    // Every call past the guard takes a new number, the empty-text case included, so any result
    // still on its way for older text is dropped in _ergebnis.
    const quint64 nummer = ++_anfrage;
    if (text.isEmpty()) {
        _markierung_entfernen();
        _treffer->clear();
        return;
    }
    // Remembered so the highlight can be cleared on this page later, even after a tab switch.
    _seite = seite;
    QWebEnginePage::FindFlags flags = richtung;
    if (_gross_klein->isChecked())
        flags |= QWebEnginePage::FindCaseSensitively;
    // The callback may come after the bar is gone; the weak pointer turns it into a no-op.
    QPointer<Suchleiste> selbst(this);
    seite->findText(text, flags, [selbst, nummer](const QWebEngineFindTextResult &ergebnis) {
        if (selbst)
            selbst->_ergebnis(nummer, ergebnis);
    });
}

void Suchleiste::_ergebnis(quint64 anfrage, const QWebEngineFindTextResult &ergebnis)
{
    // Results of a superseded request, or arriving after the field was emptied, are ignored.
    if (anfrage != _anfrage || _feld->text().isEmpty())
        return;
    // For example "2 von 7"; with no match "0 von 0", and the property "keine" is set to true.
    _treffer->setText(QStringLiteral("%1 von %2").arg(ergebnis.activeMatch()).arg(ergebnis.numberOfMatches()));
    _treffer->setProperty("keine", ergebnis.numberOfMatches() == 0);
}

void Suchleiste::_markierung_entfernen()
{
    // The new number makes every pending result stale before the highlight goes.
    ++_anfrage;
    // An empty search text clears the engine's highlight on that page.
    if (_seite)
        _seite->findText(QString());
    _seite.clear();
}

void Suchleiste::_tab_gewechselt()
{
    // The highlight stays with nobody: the old tab's goes, the new tab is searched.
    _markierung_entfernen();
    _treffer->clear();
    // Only an open bar with text searches the new tab; otherwise the count stays empty.
    if (!isHidden() && !_feld->text().isEmpty())
        _suchen();
}
