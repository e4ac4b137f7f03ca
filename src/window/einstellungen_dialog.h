// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "app/einstellungen.h"

#include <QDialog>
#include <QString>

class Schutzkern;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The settings dialog, built from the switch, list, search-service and theme
// tables in their order. It keeps no copy of the settings: the widgets are
// filled from the map once and written back only by the operations below.
class EinstellungenDialog : public QDialog
{
    Q_OBJECT

public:
    EinstellungenDialog(Schutzkern &kern, QWidget *eltern);

    Schutzkern &kern;
    Einstellungen &einst;
    nlohmann::ordered_map<QString, QCheckBox *> checks;        // SCHALTER order
    nlohmann::ordered_map<QString, QCheckBox *> listen_checks; // LISTEN order
    QLabel *lbl_liste = nullptr;
    QLineEdit *proxy = nullptr;
    QComboBox *combo = nullptr;
    QLineEdit *start = nullptr;
    QComboBox *combo_theme = nullptr;
    // Which level the check boxes match right now.
    QLabel *lbl_stufe = nullptr;

    void _stufe(int stufe);
    void _alles_aus();
    void _stufe_anzeigen();
    void _aktualisiere_label();
    void _ordner_oeffnen();
    void _neu_laden();
    void _listen_uebernehmen();
    void _herunterladen();
    void _speichern();
    // false (field marked, reason shown) when the start flags would drop the address.
    bool _proxy_pruefen();
    void _proxy_markieren();
};
