// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/blockiert_anzeige.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHash>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <utility>

namespace {

// Request types as rules name them, each with its German label; a type not listed here is shown
// unchanged.
constexpr std::array<std::pair<const char *, const char *>, 11> TYP_ANZEIGE{{
    {"image", "Bild"},
    {"script", "Skript"},
    {"stylesheet", "Stylesheet"},
    {"font", "Schrift"},
    {"subdocument", "Rahmen"},
    {"media", "Medien"},
    {"object", "Objekt"},
    {"xmlhttprequest", "XHR/fetch"},
    {"ping", "Ping"},
    {"other", "Sonstiges"},
    {"websocket", "WebSocket"},
}};

QString grund_text(const BlockEintrag &e, const Herkunft &h)
{
    // With a list found the reason reads "list: rule", or the list alone when no rule was matched,
    // e.g. liste "A" and regel "||x^" give "A: ||x^".
    if (!h.liste.isEmpty())
        return h.regel.isEmpty() ? h.liste : h.liste + QStringLiteral(": ") + h.regel;
    // No list names the request any more, so the entry's own block reason picks the fallback text.
    return e.grund == Blockgrund::Regel ? QStringLiteral("Filterregel (Liste seither geändert)")
                                        : QStringLiteral("Domain-Liste (Liste seither geändert)");
}

} // namespace

QString typ_anzeige(const QString &typ)
{
    // A linear search over the 11 pairs.
    for (const auto &[name, anzeige] : TYP_ANZEIGE)
        if (typ == QLatin1String(name))
            return QString::fromUtf8(anzeige);
    // An unknown type, e.g. "csp", is returned as is.
    return typ;
}

QList<BlockGruppe> nach_host_gruppieren(const QList<BlockEintrag> &eintraege)
{
    QList<BlockGruppe> gruppen;
    // Maps each host to its group's position, so a host gets one group in first-seen order.
    QHash<QString, int> index;
    for (int i = 0; i < eintraege.size(); ++i) {
        const QString host = eintraege[i].url.host();
        auto it = index.constFind(host);
        if (it == index.cend()) {
            it = index.insert(host, int(gruppen.size()));
            gruppen.append({host, {}});
        }
        // Entries keep their original order within a group because positions are appended in input
        // order.
        gruppen[*it].eintraege.append(i);
    }
    // Sorted by count descending, then by host name; e.g. a(2), b(3), c(2) become b, a, c, and
    // stable_sort keeps the input order for any pair that compares equal.
    std::stable_sort(gruppen.begin(), gruppen.end(), [](const BlockGruppe &a, const BlockGruppe &b) {
        if (a.eintraege.size() != b.eintraege.size())
            return a.eintraege.size() > b.eintraege.size();
        return a.host < b.host;
    });
    return gruppen;
}

QString blockiert_text(const QList<BlockEintrag> &eintraege, const QList<Herkunft> &herkunft, long long anzahl)
{
    QString text = QStringLiteral("%1 blockiert").arg(anzahl);
    // The count can exceed the list, since only the first entries are listed; e.g. anzahl 1200
    // with 1000 entries gives "1200 blockiert (die ersten 1000 aufgeführt)".
    if (anzahl > eintraege.size())
        text += QStringLiteral(" (die ersten %1 aufgeführt)").arg(eintraege.size());
    text += QLatin1Char('\n');
    for (const BlockGruppe &g : nach_host_gruppieren(eintraege)) {
        text += QStringLiteral("\n%1 (%2)\n").arg(g.host).arg(g.eintraege.size());
        for (const int i : g.eintraege) {
            // herkunft may be shorter than eintraege; a missing position gets an empty Herkunft,
            // which grund_text turns into the fallback text.
            const Herkunft h = i < herkunft.size() ? herkunft[i] : Herkunft{};
            // Tab-separated, so the pasted lines split into type, address and reason columns.
            text += QStringLiteral("  %1\t%2\t%3\n")
                        .arg(typ_anzeige(eintraege[i].typ), eintraege[i].url.toString(), grund_text(eintraege[i], h));
        }
    }
    return text;
}

BlockiertAnzeige::BlockiertAnzeige(QWidget *eltern, const QString &seite, const QList<BlockEintrag> &eintraege,
                                   const QList<Herkunft> &herkunft, long long anzahl)
    : QDialog(eltern)
{
    setWindowTitle(QStringLiteral("Blockiert auf dieser Seite"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 420);
    auto *layout = new QVBoxLayout(this);

    QString kopf = seite.isEmpty() ? QStringLiteral("%1 Anfragen blockiert").arg(anzahl)
                                   : QStringLiteral("%1 Anfragen von „%2“ blockiert").arg(anzahl).arg(seite);
    // The same shortened-list case as in blockiert_text, worded for the dialog's heading.
    if (anzahl > eintraege.size())
        kopf += QStringLiteral(" – aufgeführt sind die ersten %1").arg(eintraege.size());
    auto *titel = new QLabel(kopf, this);
    titel->setTextFormat(Qt::PlainText);
    titel->setWordWrap(true);
    layout->addWidget(titel);

    baum = new QTreeWidget(this);
    baum->setColumnCount(3);
    baum->setHeaderLabels({QStringLiteral("Host / Adresse"), QStringLiteral("Art"), QStringLiteral("Grund")});
    // Uniform row heights spare the tree from measuring each of possibly thousands of rows.
    baum->setUniformRowHeights(true);
    baum->setSelectionMode(QAbstractItemView::ExtendedSelection);
    baum->header()->setStretchLastSection(true);
    // Built in one go and added at once: thousands of rows stay quick.
    QList<QTreeWidgetItem *> oben;
    for (const BlockGruppe &g : nach_host_gruppieren(eintraege)) {
        auto *gruppe = new QTreeWidgetItem({QStringLiteral("%1 (%2)").arg(g.host).arg(g.eintraege.size())});
        for (const int i : g.eintraege) {
            const Herkunft h = i < herkunft.size() ? herkunft[i] : Herkunft{};
            auto *zeile = new QTreeWidgetItem(
                {eintraege[i].url.toString(), typ_anzeige(eintraege[i].typ), grund_text(eintraege[i], h)});
            gruppe->addChild(zeile);
        }
        oben.append(gruppe);
    }
    baum->addTopLevelItems(oben);
    // Expanded only with at most 20 hosts; with more, the tree opens as a collapsed overview of
    // hosts.
    if (oben.size() <= 20)
        baum->expandAll();
    // The type column fits its contents, the address column is fixed at 360 px and the last column
    // takes the rest.
    baum->resizeColumnToContents(1);
    baum->setColumnWidth(0, 360);
    // Stretch factor 1 gives the tree all spare height.
    layout->addWidget(baum, 1);

    // Built once here; the button and the copy shortcut both put this same text on the clipboard.
    _text = blockiert_text(eintraege, herkunft, anzahl);

    auto *knoepfe = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton *kopieren = knoepfe->addButton(QStringLiteral("Kopieren"), QDialogButtonBox::ActionRole);
    connect(kopieren, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(_text); });
    // The Close button has the reject role, so rejected closes the dialog.
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::close);
    knoepfe->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
    layout->addWidget(knoepfe);
    // The platform's copy key copies the whole list, whichever rows are selected in the tree.
    auto *kuerzel = new QShortcut(QKeySequence::Copy, this);
    connect(kuerzel, &QShortcut::activated, this, [this] { QApplication::clipboard()->setText(_text); });
}
