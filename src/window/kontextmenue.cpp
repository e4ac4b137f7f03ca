// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/kontextmenue.h"

#include <QAction>
#include <QMenu>
#include <QMetaEnum>
#include <QPointer>
#include <QWebEngineContextMenuRequest>

namespace kontextmenue {

namespace {

using Bearbeiten = QWebEngineContextMenuRequest::EditFlags;

// What the spot allows of the editing entries; the others need nothing.
bool erlaubt(QWebEnginePage::WebAction aktion, Bearbeiten erlaubt_hier)
{
    // Only the editing actions depend on the request's edit flags; the masked flag converts to
    // bool, so any set bit allows the entry.
    switch (aktion) {
    case QWebEnginePage::Undo: return erlaubt_hier & QWebEngineContextMenuRequest::CanUndo;
    case QWebEnginePage::Redo: return erlaubt_hier & QWebEngineContextMenuRequest::CanRedo;
    case QWebEnginePage::Cut: return erlaubt_hier & QWebEngineContextMenuRequest::CanCut;
    case QWebEnginePage::Copy: return erlaubt_hier & QWebEngineContextMenuRequest::CanCopy;
    case QWebEnginePage::Paste:
    case QWebEnginePage::PasteAndMatchStyle: return erlaubt_hier & QWebEngineContextMenuRequest::CanPaste;
    case QWebEnginePage::SelectAll: return erlaubt_hier & QWebEngineContextMenuRequest::CanSelectAll;
    default: return true;
    }
}

template <std::size_t N>
void gruppe(QMenu *menue, QWebEnginePage *seite, const std::array<Eintrag, N> &eintraege, Bearbeiten hier)
{
    // A separator goes before the first shown entry of a group, and only when earlier groups added
    // something, so a group whose entries are all skipped leaves no stray separator.
    bool erster = true;
    for (const Eintrag &e : eintraege) {
        QAction *engine = seite->action(e.aktion);
        // Skipped when the page has no such action, the engine has disabled it, or the clicked
        // spot does not allow that edit.
        if (!engine || !engine->isEnabled() || !erlaubt(e.aktion, hier))
            continue;
        if (erster && !menue->isEmpty())
            menue->addSeparator();
        erster = false;
        // Our own action with our text; the engine's action carries its
        // state (which spot of the page was clicked) and does the work.
        QAction *a = menue->addAction(QString::fromUtf8(e.text));
        // The object name is the enum key, so the Copy entry is named "Copy".
        a->setObjectName(QString::fromLatin1(QMetaEnum::fromType<QWebEnginePage::WebAction>().valueToKey(e.aktion)));
        a->setCheckable(engine->isCheckable());
        a->setChecked(engine->isChecked());
        // Held weakly: if the page is gone by the time the entry is chosen, triggering does
        // nothing.
        QPointer<QWebEnginePage> ziel(seite);
        const QWebEnginePage::WebAction aktion = e.aktion;
        // The menu is the connection's context, so the connection ends when the menu is deleted on
        // close.
        QObject::connect(a, &QAction::triggered, menue, [ziel, aktion] {
            if (ziel)
                ziel->triggerAction(aktion);
        });
    }
}

} // namespace

QMenu *bauen(QWebEnginePage *seite, const QWebEngineContextMenuRequest &anfrage, QWidget *eltern)
{
    auto *menue = new QMenu(eltern);
    menue->setObjectName(QStringLiteral("kontextmenue"));
    // The caller does not delete the menu; closing it does.
    menue->setAttribute(Qt::WA_DeleteOnClose);

    const bool link = !anfrage.linkUrl().isEmpty();
    const bool medium = anfrage.mediaType() == QWebEngineContextMenuRequest::MediaTypeVideo
                        || anfrage.mediaType() == QWebEngineContextMenuRequest::MediaTypeAudio;
    const bool bild = anfrage.mediaType() == QWebEngineContextMenuRequest::MediaTypeImage;
    // Editing entries also appear for selected text on a plain page, where the engine's flags
    // usually allow only copy and select-all.
    const bool bearbeiten = anfrage.isContentEditable() || !anfrage.selectedText().isEmpty();

    const Bearbeiten hier = anfrage.editFlags();
    if (link)
        gruppe(menue, seite, LINK, hier);
    if (bild)
        gruppe(menue, seite, BILD, hier);
    if (medium)
        gruppe(menue, seite, MEDIEN, hier);
    if (bearbeiten)
        gruppe(menue, seite, BEARBEITEN, hier);
    // On the page itself: where to go and what it is made of.
    if (!link && !bild && !medium && !anfrage.isContentEditable())
        gruppe(menue, seite, SEITE, hier);
    // Can come back without entries when every entry was skipped.
    return menue;
}

} // namespace kontextmenue
