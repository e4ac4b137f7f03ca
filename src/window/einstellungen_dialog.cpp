// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "window/einstellungen_dialog.h"
#include "app/beschriftung.h"

#include "app/chromium_flags.h"
#include "app/dialoge.h"
#include "app/schalter.h"
#include "app/stufe.h"
#include "filter/listen.h"
#include "filter/listen_lader.h"
#include "filter/listen_meldungen.h"
#include "app/startseite.h"
#include "kern/schutzkern.h"
#include "app/navigation.h"
#include "window/themes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The tables hold UTF-8 C strings; this turns them into QString.
QString q(const char *utf8) { return QString::fromUtf8(utf8); }

// Same keys with equal values; the order of the keys does not matter.
bool gleiche_wahl(const Json &alt, const Json &neu)
{
    // Anything that is not an object, an absent choice made into null for example, counts as
    // different. Equal sizes plus every key of `neu` found in `alt` with the same value means both
    // hold the same pairs: {"a":true} against {"a":true,"b":false} fails on size alone.
    if (!alt.is_object() || !neu.is_object() || alt.size() != neu.size())
        return false;
    for (const auto &[key, wert] : neu.items()) {
        const auto it = alt.find(key);
        if (it == alt.end() || *it != wert)
            return false;
    }
    return true;
}

QString standard_text(const char *key)
{
    const Json &wert = STANDARD_EINSTELLUNGEN().at(key);
    return QString::fromStdString(wert.get<std::string>());
}

// The action is moved into the lambda; `ziel` is the connection's context, so the connection ends
// when `ziel` is destroyed.
QPushButton *knopf(const QString &text, QWidget *eltern, QObject *ziel, std::function<void()> aktion)
{
    auto *k = new QPushButton(text, eltern);
    QObject::connect(k, &QPushButton::clicked, ziel, [aktion = std::move(aktion)] { aktion(); });
    return k;
}

} // namespace

EinstellungenDialog::EinstellungenDialog(Schutzkern &k, QWidget *eltern)
    : QDialog(eltern), kern(k), einst(k.einst())
{
    setWindowTitle(QStringLiteral("Einstellungen"));
    setMinimumWidth(700);
    auto *layout = new QVBoxLayout(this);

    // "Alles aus" and then one button per entry of STUFEN_NAMEN; the index `i` picks the column of
    // each switch's `stufe` array in `_stufe`.
    auto *stufen = new QHBoxLayout;
    stufen->addWidget(new QLabel(QStringLiteral("Schutzstufe laden:"), this));
    stufen->addWidget(knopf(QStringLiteral("Alles aus"), this, this, [this] { _alles_aus(); }));
    for (int i = 0; i < int(STUFEN_NAMEN.size()); ++i)
        stufen->addWidget(knopf(q(STUFEN_NAMEN[i]), this, this, [this, i] { _stufe(i); }));
    stufen->addStretch();
    // Plain text, so a level name is shown as it is and never read as markup.
    lbl_stufe = new QLabel(this);
    lbl_stufe->setTextFormat(Qt::PlainText);
    stufen->addWidget(lbl_stufe);
    layout->addLayout(stufen);

    auto *reiter = new QTabWidget(this);
    // Whatever the design and the font: tabs that do not fit scroll.
    reiter->setUsesScrollButtons(true);
    // Maps each tab key to the layout of its page; switches and the sections below find their page
    // by that key.
    QMap<QString, QVBoxLayout *> seiten;
    for (const auto &tab : TAB_TITEL) {
        auto *seite = new QWidget(reiter);
        seiten.insert(q(tab.key), new QVBoxLayout(seite));
        reiter->addTab(seite, als_beschriftung(q(tab.titel)));
    }
    layout->addWidget(reiter);

    // One box per switch, kept in `checks` under its key; `_stufe`, `_alles_aus`,
    // `_stufe_anzeigen`, `_proxy_pruefen` and `_speichern` all work through that map.
    for (const auto &sch : SCHALTER) {
        auto *box = new QCheckBox(als_beschriftung(q(sch.label)), this);
        box->setChecked(einst.schalter(sch.key));
        seiten.value(q(sch.tab))->addWidget(box);
        checks[q(sch.key)] = box;
        // Every change, by hand or by a level button, names the level anew.
        connect(box, &QCheckBox::toggled, this, &EinstellungenDialog::_stufe_anzeigen);
    }
    // Once by hand for the starting state, since setChecked above ran before the connection
    // existed.
    _stufe_anzeigen();

    QVBoxLayout *filter = seiten.value(QStringLiteral("filter"));
    filter->addSpacing(10);
    filter->addWidget(new QLabel(QStringLiteral("Filterlisten (werden nur auf Knopfdruck heruntergeladen):"), this));
    const auto aktiv = einst.daten.find("listen_aktiv");
    const Json keine_wahl = Json::object();
    for (const auto &liste : LISTEN) {
        auto *box = new QCheckBox(als_beschriftung(q(liste.name)), this);
        // With no stored "listen_aktiv" an empty object is passed, and `liste_aktiv` decides the
        // default for each list.
        box->setChecked(liste_aktiv(aktiv != einst.daten.end() ? *aktiv : keine_wahl, liste.key));
        filter->addWidget(box);
        listen_checks[q(liste.key)] = box;
    }
    lbl_liste = new QLabel(this);
    lbl_liste->setTextFormat(Qt::PlainText);
    _aktualisiere_label();
    filter->addWidget(lbl_liste);
    auto *hinweis = new QLabel(
        QStringLiteral("Der Download läuft über den SOCKS5-Proxy, wenn er eingeschaltet ist, sonst direkt zu den "
                       "Listen-Anbietern. Geladene Listen halten sich selbst aktuell."),
        this);
    hinweis->setWordWrap(true);
    filter->addWidget(hinweis);
    filter->addWidget(knopf(QStringLiteral("Ausgewählte Listen jetzt herunterladen / aktualisieren"), this, this,
                            [this] { _herunterladen(); }));
    filter->addWidget(
        knopf(QStringLiteral("Ordner für eigene Listen öffnen"), this, this, [this] { _ordner_oeffnen(); }));
    filter->addWidget(knopf(QStringLiteral("Listen neu einlesen"), this, this, [this] { _neu_laden(); }));

    QVBoxLayout *erweitert = seiten.value(QStringLiteral("erweitert"));
    erweitert->addSpacing(10);
    erweitert->addWidget(new QLabel(QStringLiteral("Proxy-Adresse (SOCKS5), Tor-Dienst: 127.0.0.1:9050"), this));
    // The field shows the stored address as it is, invalid or not.
    proxy = new QLineEdit(einst.text("proxy_adresse"), this);
    erweitert->addWidget(proxy);
    // An address stored earlier that the proxy could not be started with is
    // kept as it is, but marked: the switch cannot be turned on with it.
    if (const QString alt = proxy->text().trimmed(); !alt.isEmpty() && !proxy_adresse_gueltig(alt))
        _proxy_markieren();
    // Typing again takes the mark of a refused address away.
    connect(proxy, &QLineEdit::textEdited, this, [this] {
        // textEdited fires only for the user's own edits, not for setText, so only typing takes
        // the mark away.
        proxy->setStyleSheet(QString());
        proxy->setToolTip(QString());
    });
    auto *direkt = new QLabel(QStringLiteral("Die Seiten und die Downloads der Filterlisten laufen über den Proxy."),
                              this);
    direkt->setWordWrap(true);
    erweitert->addWidget(direkt);

    QVBoxLayout *allgemein = seiten.value(QStringLiteral("allgemein"));
    allgemein->addWidget(new QLabel(QStringLiteral("Suchmaschine:"), this));
    combo = new QComboBox(this);
    for (const auto &s : SUCHMASCHINEN)
        combo->addItem(q(s.name));
    // A name the list lacks (or a stored non-text) leaves the first entry.
    combo->setCurrentIndex(qMax(0, combo->findText(einst.text("suchmaschine"), Qt::MatchExactly)));
    allgemein->addWidget(combo);
    allgemein->addWidget(new QLabel(QStringLiteral("Startseite:"), this));
    start = new QLineEdit(einst.text("startseite"), this);
    allgemein->addWidget(start);
    allgemein->addWidget(new QLabel(QStringLiteral("Design:"), this));
    combo_theme = new QComboBox(this);
    for (const auto &t : THEMES)
        combo_theme->addItem(q(t.name));
    // With no stored theme "Modern dunkel" is chosen; a name the list lacks makes findText return
    // -1, which qMax turns into the first entry.
    const QString theme = einst.daten.contains("theme") ? einst.text("theme") : QStringLiteral("Modern dunkel");
    combo_theme->setCurrentIndex(qMax(0, combo_theme->findText(theme, Qt::MatchExactly)));
    allgemein->addWidget(combo_theme);

    // A stretch at the end of every page keeps its widgets at the top.
    for (QVBoxLayout *seite : std::as_const(seiten))
        seite->addStretch();

    auto *knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK does not close the dialog itself: `_speichern` calls accept only once the proxy check has
    // passed.
    connect(knoepfe, &QDialogButtonBox::accepted, this, &EinstellungenDialog::_speichern);
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(knoepfe);
}

void EinstellungenDialog::_stufe(int stufe)
{
    // Each box takes its value from the level's column. A box that changes emits toggled, so the
    // level label follows; a box that is already right emits nothing.
    for (const auto &sch : SCHALTER)
        checks.at(q(sch.key))->setChecked(sch.stufe[std::size_t(stufe)]);
}

void EinstellungenDialog::_alles_aus()
{
    for (auto &[key, box] : checks)
        box->setChecked(false);
}

void EinstellungenDialog::_stufe_anzeigen()
{
    // The boxes, not the stored map: the label follows what OK would store.
    Json wahl = Json::object();
    for (const auto &[key, box] : checks)
        wahl[key.toStdString()] = box->isChecked();
    // The map built from the boxes goes to `stufe_erkennen`, so a hand-made mix gets whatever name
    // that function gives it.
    lbl_stufe->setText(QStringLiteral("Aktuelle Stufe: ") + stufe_name(stufe_erkennen(wahl)));
}

void EinstellungenDialog::_aktualisiere_label()
{
    lbl_liste->setText(QStringLiteral("Geladen: ") + kern.blocker().info());
}

void EinstellungenDialog::_ordner_oeffnen()
{
    // The folder is made if it is missing; if that fails nothing opens and nothing is said.
    const QString ordner = BLOCK_ORDNER();
    if (!QDir().mkpath(ordner))
        return;
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(ordner)))
        // No file manager to start: at least say where the lists belong.
        dialoge::info(this, QStringLiteral("Ordner für eigene Listen"),
                      QStringLiteral("Es ließ sich kein Dateimanager starten. Eigene Listen (*.txt) gehören in "
                                     "diesen Ordner:\n\n")
                          + ordner);
}

void EinstellungenDialog::_neu_laden()
{
    // The list choice of the boxes goes into the settings first, so the reload reads the current
    // boxes, not the stored choice.
    _listen_uebernehmen();
    kern.blocker_neu_laden();
    // The label cannot show the result here: the new info comes only with the next opening of the
    // dialog.
    lbl_liste->setText(QStringLiteral("Wird im Hintergrund neu eingelesen … (Info nach dem Schließen/Öffnen)"));
}

void EinstellungenDialog::_listen_uebernehmen()
{
    Json wahl = Json::object();
    for (const auto &[key, box] : listen_checks)
        wahl[key.toStdString()] = box->isChecked();
    // The whole "listen_aktiv" object is replaced; it then holds exactly one key per list box.
    einst.daten["listen_aktiv"] = std::move(wahl);
}

void EinstellungenDialog::_herunterladen()
{
    QStringList auswahl;
    for (const auto &[key, box] : listen_checks)
        if (box->isChecked())
            auswahl << key;
    // With no list checked nothing is taken over and nothing is downloaded.
    if (auswahl.isEmpty()) {
        dialoge::info(this, QStringLiteral("Filterlisten"), QStringLiteral("Bitte mindestens eine Liste auswählen."));
        return;
    }
    _listen_uebernehmen();
    // The loader may be null; then the label keeps the in-progress text. The label is the
    // connection's context, so a result that comes after the dialog is gone is dropped.
    ListenLader *lader = kern.listen_herunterladen(auswahl);
    lbl_liste->setText(QStringLiteral("Download läuft im Hintergrund … Ergebnis erscheint gleich."));
    // The line ends with the result, while the dialog is still open.
    if (lader)
        connect(lader, &ListenLader::fertig, lbl_liste,
                [this](const QString &ergebnis) { lbl_liste->setText(listen_status_text(ergebnis)); });
}

void EinstellungenDialog::_proxy_markieren()
{
    // A red border and a tool tip naming the expected form.
    proxy->setStyleSheet(QStringLiteral("QLineEdit { border: 2px solid #c62828; }"));
    proxy->setToolTip(QStringLiteral("Erwartet: host:port, z. B. 127.0.0.1:9050"));
}

bool EinstellungenDialog::_proxy_pruefen()
{
    // Refusal needs all three: text that is not empty, an address that fails
    // `proxy_adresse_gueltig`, and the "proxy_aktiv" box checked. Any one of them missing lets
    // saving go on.
    const QString adresse = proxy->text().trimmed();
    // An empty field stands for the default address. With the proxy off the
    // address is not used: it is kept as typed and blocks nothing else.
    if (adresse.isEmpty() || proxy_adresse_gueltig(adresse) || !checks.at(QStringLiteral("proxy_aktiv"))->isChecked())
        return true;
    const QString erklaerung =
        QStringLiteral("Die Proxy-Adresse „") + adresse
        + QStringLiteral("“ hat nicht die erwartete Form host:port, z. B. 127.0.0.1:9050 (ohne socks5:// davor, "
                         "ohne Leerzeichen). Bitte korrigieren; es wurde nichts gespeichert.");
    _proxy_markieren();
    // The field's parent is the page of the "erweitert" tab, so that tab is brought to the front
    // before the focus moves into the field.
    if (auto *reiter = findChild<QTabWidget *>())
        reiter->setCurrentWidget(proxy->parentWidget());
    proxy->setFocus(Qt::OtherFocusReason);
    dialoge::info(this, QStringLiteral("Proxy-Adresse"), erklaerung, dialoge::Art::Warnung);
    return false;
}

void EinstellungenDialog::_speichern()
{
    // Saved, the engine would be started without that proxy: refuse it before
    // anything is taken over.
    if (!_proxy_pruefen())
        return;
    // A copy of the settings as they were, compared with the new ones at the end to find changes
    // that need a restart.
    const Json vorher = einst.daten;

    for (const auto &[key, box] : checks)
        einst.daten[key.toStdString()] = box->isChecked();

    // The old list choice is copied now, because `_listen_uebernehmen` overwrites "listen_aktiv"
    // on the next line.
    const auto bisher = einst.daten.find("listen_aktiv");
    const Json alte_wahl = bisher != einst.daten.end() ? *bisher : Json::object();
    _listen_uebernehmen();

    const QString adresse = proxy->text().trimmed();
    // An empty field stores the default address, not an empty one.
    einst.daten["proxy_adresse"] =
        (adresse.isEmpty() ? standard_text("proxy_adresse") : adresse).toStdString();
    einst.daten["suchmaschine"] = combo->currentText().toStdString();
    const QString seite = start->text().trimmed();
    // Typed without a scheme, it is made an address as in the address bar.
    const QString startadresse = startseite_normalisieren(seite, combo->currentText());
    // If the page still comes out empty after normalising, the default start page is stored
    // instead.
    einst.daten["startseite"] = (startadresse.isEmpty() ? standard_text("startseite") : startadresse).toStdString();
    einst.daten["theme"] = combo_theme->currentText().toStdString();

    // Stored first and only then applied, so the core works from the settings as saved.
    einst.speichern();
    kern.einstellungen_anwenden();
    // The lists are read again only when the choice really changed: {"a":true} against {"a":true}
    // causes no reload.
    if (!gleiche_wahl(alte_wahl, einst.daten["listen_aktiv"]))
        kern.blocker_neu_laden();
    // The dialog closes first, so the restart notice that follows has the dialog's parent as its
    // owner.
    accept();

    // Compares the snapshot from before with the new settings; nothing to list means no notice.
    const QStringList neustart = neustart_aenderungen(vorher, einst.daten);
    if (!neustart.isEmpty())
        dialoge::info(parentWidget(), QStringLiteral("Neustart nötig"),
                      QStringLiteral("Diese Änderung wirkt erst nach einem Neustart von Nebelkauz:\n\n• ")
                          + neustart.join(QStringLiteral("\n• ")));
}
