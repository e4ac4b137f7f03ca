// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QWebEnginePage>
#include <array>

class QMenu;
class QWebEngineContextMenuRequest;
class QWidget;

// The page's context menu in German. Each entry is one of the engine's own
// page actions, so everything goes the way the engine sends it: a link
// opened in a new tab or window passes the new page's navigation gate
// (file:// block, JavaScript per site, block lists), a saved image or link
// is a download with its warning. The developer tools are not offered.
namespace kontextmenue {

struct Eintrag
{
    QWebEnginePage::WebAction aktion;
    const char *text; // UTF-8
};

// Groups in menu order; a separator between groups that show.
inline constexpr std::array<Eintrag, 4> LINK{{
    {QWebEnginePage::OpenLinkInNewTab, "Link in neuem Tab öffnen"},
    {QWebEnginePage::OpenLinkInNewWindow, "Link in neuem Fenster öffnen"},
    {QWebEnginePage::CopyLinkToClipboard, "Link-Adresse kopieren"},
    {QWebEnginePage::DownloadLinkToDisk, "Ziel speichern unter …"},
}};
inline constexpr std::array<Eintrag, 3> BILD{{
    {QWebEnginePage::CopyImageToClipboard, "Bild kopieren"},
    {QWebEnginePage::CopyImageUrlToClipboard, "Bildadresse kopieren"},
    {QWebEnginePage::DownloadImageToDisk, "Bild speichern unter …"},
}};
inline constexpr std::array<Eintrag, 5> MEDIEN{{
    {QWebEnginePage::ToggleMediaPlayPause, "Wiedergabe/Pause"},
    {QWebEnginePage::ToggleMediaMute, "Ton aus/an"},
    {QWebEnginePage::ToggleMediaControls, "Steuerelemente anzeigen"},
    {QWebEnginePage::CopyMediaUrlToClipboard, "Medienadresse kopieren"},
    {QWebEnginePage::DownloadMediaToDisk, "Medium speichern unter …"},
}};
inline constexpr std::array<Eintrag, 7> BEARBEITEN{{
    {QWebEnginePage::Undo, "Rückgängig"},
    {QWebEnginePage::Redo, "Wiederherstellen"},
    {QWebEnginePage::Cut, "Ausschneiden"},
    {QWebEnginePage::Copy, "Kopieren"},
    {QWebEnginePage::Paste, "Einfügen"},
    {QWebEnginePage::PasteAndMatchStyle, "Als reinen Text einfügen"},
    {QWebEnginePage::SelectAll, "Alles auswählen"},
}};
inline constexpr std::array<Eintrag, 4> SEITE{{
    {QWebEnginePage::Back, "Zurück"},
    {QWebEnginePage::Forward, "Vorwärts"},
    {QWebEnginePage::Reload, "Neu laden"},
    {QWebEnginePage::ViewSource, "Seitenquelltext anzeigen"},
}};

// The menu for `anfrage` on `seite`, made as a child of `eltern` and deleted
// when it closes. Entries the engine has switched off for this spot are left out.
QMenu *bauen(QWebEnginePage *seite, const QWebEngineContextMenuRequest &anfrage, QWidget *eltern);

} // namespace kontextmenue
