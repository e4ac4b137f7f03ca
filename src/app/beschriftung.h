// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QString>

// Text for a button, check box or tab whose "&" must show as such: Qt would
// take it as the marker of a keyboard mnemonic and drop it ("EasyList & Co.").
QString als_beschriftung(const QString &text);

// The first `anzahl` Unicode code points of `text` (a surrogate pair is never split).
QString erste_zeichen(const QString &text, int anzahl);

// Page-controlled text for a place that Qt renders as rich text when the text
// looks like markup (tooltips): it shows exactly as written, markup and
// line breaks included, and can never become formatting or a link.
QString als_klartext(const QString &text);
