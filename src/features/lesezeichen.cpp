// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "features/lesezeichen.h"

#include "features/lesezeichen_liste.h"

#include <QMenu>

Lesezeichen::Lesezeichen(Einstellungen &einst, QMenu *menue, std::function<void(const QUrl &)> oeffnen)
    : QObject(menue), _einst(einst), _menue(menue), _oeffnen(std::move(oeffnen))
{
    connect(_menue, &QMenu::aboutToShow, this, &Lesezeichen::_menue_fuellen);
}

bool Lesezeichen::gemerkt(const QString &url) const
{
    const auto liste = _einst.daten.find("lesezeichen");
    return liste != _einst.daten.end() && ist_lesezeichen(*liste, url);
}

void Lesezeichen::umschalten(const QString &url, const QString &titel)
{
    if (url.isEmpty() || url == QStringLiteral("about:blank"))
        return;
    lesezeichen_umschalten_in(_einst.liste("lesezeichen"), url, titel);
    _einst.speichern();
    emit geaendert();
}

void Lesezeichen::_entfernen(const Json &eintrag)
{
    if (!lesezeichen_entfernen_aus(_einst.liste("lesezeichen"), eintrag))
        return;
    _einst.speichern();
    emit geaendert();
}

void Lesezeichen::_menue_fuellen()
{
    _menue->clear();
    // clear() drops the actions but not the sub-menu "Entfernen" built last time.
    for (QMenu *alt : _menue->findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
        alt->deleteLater();
    _menue->addAction(QStringLiteral("Aktuelle Seite hinzufügen/entfernen  (Strg+D)"), this,
                      [this] { emit umschalten_gewuenscht(); });
    _menue->addSeparator();

    // Copies: the entries act on the list as it was when the menu was built,
    // even if the list changes while the menu is open.
    const Json liste = _einst.liste("lesezeichen");
    for (const Json &eintrag : liste) {
        QAction *a = _menue->addAction(lz_menue_text(eintrag));
        if (!lz_hat_url(eintrag)) {
            a->setEnabled(false); // nothing to open
            continue;
        }
        const QString url = lz_url(eintrag);
        connect(a, &QAction::triggered, this, [this, url] { _oeffnen(QUrl::fromUserInput(url)); });
    }
    if (liste.empty())
        return;
    _menue->addSeparator();
    QMenu *entfernen = _menue->addMenu(QStringLiteral("Entfernen"));
    for (const Json &eintrag : liste) {
        QAction *a = entfernen->addAction(lz_menue_text(eintrag));
        connect(a, &QAction::triggered, this, [this, eintrag] { _entfernen(eintrag); });
    }
}
