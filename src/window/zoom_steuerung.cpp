// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/zoom_steuerung.h"

#include "kern/zoom_stufen.h"
#include "window/ansicht.h"

#include <QAction>
#include <QChildEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>

namespace {

constexpr int RAD_SCHRITT = 120; // one notch of a common mouse wheel

bool gleich(double a, double b) { return std::abs(a - b) < 0.001; }

} // namespace

ZoomSteuerung::ZoomSteuerung(ZoomStufen &stufen, QMainWindow *fenster, QTabWidget *tabs)
    : QObject(fenster), _stufen(stufen), _fenster(fenster), _tabs(tabs)
{
    const auto aktion = [this](const char *name, const QString &text, QList<QKeySequence> tasten, auto operation) {
        auto *a = new QAction(text, _fenster);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcuts(tasten);
        connect(a, &QAction::triggered, this, operation);
        // On the window, so the keys work wherever the focus is in it.
        _fenster->addAction(a);
        _aktionen << a;
    };
    // Ctrl++ on a German keyboard is Ctrl with "+"; Ctrl+= is where other
    // layouts put it without Shift.
    aktion("zoom_groesser", QStringLiteral("Vergrößern"),
           {QKeySequence(QKeySequence::ZoomIn), QKeySequence(QStringLiteral("Ctrl+="), QKeySequence::PortableText)},
           &ZoomSteuerung::groesser);
    aktion("zoom_kleiner", QStringLiteral("Verkleinern"), {QKeySequence(QKeySequence::ZoomOut)},
           &ZoomSteuerung::kleiner);
    aktion("zoom_zuruecksetzen", QStringLiteral("Originalgröße"),
           {QKeySequence(QStringLiteral("Ctrl+0"), QKeySequence::PortableText)}, &ZoomSteuerung::zuruecksetzen);

    _anzeige = new QToolButton(_fenster);
    _anzeige->setObjectName(QStringLiteral("zoom_anzeige"));
    _anzeige->setAutoRaise(true);
    _anzeige->setToolTip(QStringLiteral("Zoom dieser Seite – klicken für 100 %"));
    _anzeige->hide();
    connect(_anzeige, &QToolButton::clicked, this, &ZoomSteuerung::zuruecksetzen);
    _fenster->statusBar()->addPermanentWidget(_anzeige);

    connect(_tabs, &QTabWidget::currentChanged, this, [this] {
        _rad_rest = 0;
        _anwenden(_aktuell());
    });
}

Ansicht *ZoomSteuerung::_aktuell() const { return qobject_cast<Ansicht *>(_tabs->currentWidget()); }

void ZoomSteuerung::verfolgen(Ansicht *ansicht)
{
    // The engine keeps a factor with the document's renderer: a page of
    // another site starts anew at 100 %, so the site's factor is set again
    // as soon as the address changes and once more when the page is there.
    connect(ansicht, &QWebEngineView::urlChanged, this, [this, ansicht] { _anwenden(ansicht); });
    connect(ansicht, &QWebEngineView::loadFinished, this, [this, ansicht] { _anwenden(ansicht); });
    ansicht->installEventFilter(this);
    for (QObject *kind : ansicht->children())
        if (kind->isWidgetType())
            kind->installEventFilter(this);
}

bool ZoomSteuerung::eventFilter(QObject *objekt, QEvent *ereignis)
{
    // The engine draws into a child widget it makes later; that one gets the wheel.
    if (ereignis->type() == QEvent::ChildAdded && qobject_cast<Ansicht *>(objekt)) {
        QObject *kind = static_cast<QChildEvent *>(ereignis)->child();
        if (kind->isWidgetType())
            kind->installEventFilter(this);
        return false;
    }
    if (ereignis->type() != QEvent::Wheel)
        return false;
    auto *rad = static_cast<QWheelEvent *>(ereignis);
    if (!(rad->modifiers() & Qt::ControlModifier))
        return false;
    // Ctrl with the wheel zooms, whatever the page would make of it.
    _rad_rest += rad->angleDelta().y();
    while (_rad_rest >= RAD_SCHRITT) {
        _rad_rest -= RAD_SCHRITT;
        groesser();
    }
    while (_rad_rest <= -RAD_SCHRITT) {
        _rad_rest += RAD_SCHRITT;
        kleiner();
    }
    rad->accept();
    return true;
}

void ZoomSteuerung::groesser()
{
    if (Ansicht *ansicht = _aktuell())
        _setzen(ZoomStufen::groesser(ansicht->zoomFactor()));
}

void ZoomSteuerung::kleiner()
{
    if (Ansicht *ansicht = _aktuell())
        _setzen(ZoomStufen::kleiner(ansicht->zoomFactor()));
}

void ZoomSteuerung::zuruecksetzen() { _setzen(1.0); }

void ZoomSteuerung::_setzen(double faktor)
{
    Ansicht *ansicht = _aktuell();
    if (!ansicht)
        return;
    faktor = qBound(ZoomStufen::KLEINSTE, faktor, ZoomStufen::GROESSTE);
    const QString host = ansicht->url().host();
    _stufen.setzen(host, faktor);
    // Other tabs of the site follow when they load or come into view.
    ansicht->setZoomFactor(faktor);
    _anzeigen();
}

void ZoomSteuerung::_anwenden(Ansicht *ansicht)
{
    if (!ansicht)
        return;
    const QString host = ansicht->url().host();
    // A page without a site (about:blank, an error page of ours) keeps what it has.
    if (!host.isEmpty()) {
        const double faktor = _stufen.faktor(host);
        if (!gleich(ansicht->zoomFactor(), faktor))
            ansicht->setZoomFactor(faktor);
    }
    if (ansicht == _aktuell())
        _anzeigen();
}

void ZoomSteuerung::_anzeigen()
{
    Ansicht *ansicht = _aktuell();
    const double faktor = ansicht ? ansicht->zoomFactor() : 1.0;
    _anzeige->setText(ZoomStufen::prozent_text(faktor));
    _anzeige->setVisible(!gleich(faktor, 1.0));
}
