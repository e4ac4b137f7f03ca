// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/stufen_anzeige.h"

#include "app/stufe.h"

#include <QIcon>
#include <QLabel>
#include <QStatusBar>

namespace {

struct Zeile
{
    int stufe;
    const char *symbol; // file in window/symbole, without ".svg"
};

// One shape per choice the dialog can load; a mix of its own gets the amber one.
constexpr Zeile TABELLE[] = {
    {0, "schild_standard"},
    {1, "schild_streng"},
    {2, "schild_maximal"},
    {STUFE_ALLES_AUS, "schild_aus"},
    {STUFE_EIGENE, "schild_eigen"},
};

const char *symbol_fuer(int stufe)
{
    for (const auto &z : TABELLE)
        if (z.stufe == stufe)
            return z.symbol;
    return "schild_eigen";
}

const QString OBJEKT = QStringLiteral("schutzstufe");

} // namespace

QLabel *stufen_anzeige_anlegen(QStatusBar *leiste)
{
    auto *label = new QLabel(leiste);
    label->setObjectName(OBJEKT);
    leiste->addPermanentWidget(label);
    return label;
}

QString stufen_anzeige_text(int stufe) { return QStringLiteral("Schutzstufe: ") + stufe_name(stufe); }

void stufen_anzeige_zeigen(QWidget *fenster, const Json &daten, const QString &schutz_aus_fuer)
{
    auto *label = fenster->findChild<QLabel *>(OBJEKT);
    if (!label)
        return;
    const int stufe = stufe_erkennen(daten);
    // The level of the switches means nothing for a site with protection off.
    const bool aus = !schutz_aus_fuer.isEmpty();
    const QString symbol = aus ? QStringLiteral("schild_seite_aus") : QString::fromLatin1(symbol_fuer(stufe));
    const QString text = aus ? QStringLiteral("Schutz aus für ") + schutz_aus_fuer : stufen_anzeige_text(stufe);
    // Asked on every navigation: the picture is drawn only when it changes.
    if (label->property("symbol").toString() == symbol && label->toolTip() == text && !label->pixmap().isNull())
        return;
    label->setProperty("symbol", symbol);
    label->setToolTip(text);
    label->setAccessibleName(text);
    const int groesse = label->fontMetrics().height();
    label->setMinimumWidth(groesse + 6);
    const QIcon icon(QStringLiteral(":/nk/window/symbole/") + symbol + QStringLiteral(".svg"));
    label->setPixmap(icon.pixmap(groesse, groesse));
}
