// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/datei_ablage.h"

#include "page/seite.h"
#include "window/ansicht.h"
#include "window/browser.h"

#include <QChildEvent>
#include <QDropEvent>
#include <QMimeData>

// Null data or data without URLs gives an empty list; a URL counts only if it is a local file
// whose path is not empty.
QList<QUrl> abgelegte_dateien(const QMimeData *daten)
{
    QList<QUrl> dateien;
    if (!daten || !daten->hasUrls())
        return dateien;
    for (const QUrl &url : daten->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            dateien.append(url);
    return dateien;
}

namespace {

// Filter for drags onto the window itself; it is a child of the window and goes with it.
class FensterAblage : public QObject
{
public:
    explicit FensterAblage(Browser &fenster) : QObject(&fenster), _fenster(fenster) {}

protected:
    bool eventFilter(QObject *objekt, QEvent *ereignis) override
    {
        // Events of any other object pass on untouched.
        if (objekt != &_fenster)
            return false;
        switch (ereignis->type()) {
        case QEvent::DragEnter:
        // Both enter and move must be accepted for the drop to follow; without a local file the
        // event goes on unhandled, so other drags keep working.
        case QEvent::DragMove: {
            auto *ziehen = static_cast<QDragMoveEvent *>(ereignis);
            if (abgelegte_dateien(ziehen->mimeData()).isEmpty())
                return false;
            ziehen->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto *ablage = static_cast<QDropEvent *>(ereignis);
            const QList<QUrl> dateien = abgelegte_dateien(ablage->mimeData());
            if (dateien.isEmpty())
                return false;
            ablage->acceptProposedAction();
            // Each file gets its own tab. The file is allowed before the tab loads it, so the file
            // block lets exactly that URL through; a null tab is skipped.
            for (const QUrl &url : dateien)
                if (Ansicht *tab = _fenster.neuer_tab()) {
                    tab->seite()->dateien().erlauben(url);
                    tab->setUrl(url);
                }
            return true;
        }
        default:
            return false;
        }
    }

private:
    Browser &_fenster;
};

// The engine draws a page into a child widget of the view that it makes and
// replaces as it likes; the drops arrive there.
class SeitenAblage : public QObject
{
public:
    // Filters the view and the widgets it has now; children the engine adds later are caught
    // through ChildAdded below.
    explicit SeitenAblage(Ansicht &ansicht) : QObject(&ansicht), _ansicht(ansicht)
    {
        ansicht.installEventFilter(this);
        for (QObject *kind : ansicht.children())
            if (kind->isWidgetType())
                kind->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *objekt, QEvent *ereignis) override
    {
        // ChildAdded reaches the view as its parent, so each new widget child gets the filter too.
        if (objekt == &_ansicht && ereignis->type() == QEvent::ChildAdded) {
            QObject *kind = static_cast<QChildEvent *>(ereignis)->child();
            if (kind->isWidgetType())
                kind->installEventFilter(this);
        } else if (ereignis->type() == QEvent::Drop) {
            // Only noted: the page and the engine handle the drop as always.
            const QList<QUrl> dateien = abgelegte_dateien(static_cast<QDropEvent *>(ereignis)->mimeData());
            if (!dateien.isEmpty())
                _ansicht.seite()->dateien().abgelegt(dateien);
        }
        // Always false, so every event, drops included, still reaches its target.
        return false;
    }

private:
    Ansicht &_ansicht;
};

} // namespace

void ablage_annehmen(Browser &fenster)
{
    fenster.setAcceptDrops(true);
    // The filter's parent is the window, so it lives as long as the window does.
    fenster.installEventFilter(new FensterAblage(fenster));
}

// The view becomes the parent, so the observer goes when the view is deleted.
void ablage_beobachten(Ansicht &ansicht) { new SeitenAblage(ansicht); }
