// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/einstellungen_dialog.h"
#include "window/browser.h"

void Browser::einstellungen_oeffnen()
{
    // Built anew each time, so it shows the settings as they are now.
    EinstellungenDialog dialog(einst, this);
    dialog.exec();
}
