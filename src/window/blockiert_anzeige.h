// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "filter/herkunft.h"
#include "filter/interceptor.h"

#include <QDialog>
#include <QList>
#include <QString>

class QTreeWidget;

// The blocked requests of one page grouped by host, hosts with the most
// requests first (then by name); each group's entries in the order they came.
struct BlockGruppe
{
    QString host;
    QList<int> eintraege; // positions in the page's list
};
QList<BlockGruppe> nach_host_gruppieren(const QList<BlockEintrag> &eintraege);

// German name of a request type as rules name it ("image" -> "Bild").
QString typ_anzeige(const QString &typ);

// The whole list as plain text, for the clipboard: one block per host with
// its count, one line per request (type, address, list and rule).
QString blockiert_text(const QList<BlockEintrag> &eintraege, const QList<Herkunft> &herkunft, long long anzahl);

// What was blocked on the current page, opened from the status bar. Every
// text in it comes from the page or the lists and is shown as plain text.
class BlockiertAnzeige : public QDialog
{
    Q_OBJECT

public:
    BlockiertAnzeige(QWidget *eltern, const QString &seite, const QList<BlockEintrag> &eintraege,
                     const QList<Herkunft> &herkunft, long long anzahl);

    QTreeWidget *baum = nullptr;
    // What "Kopieren" puts on the clipboard.
    const QString &text() const { return _text; }

private:
    QString _text;
};
