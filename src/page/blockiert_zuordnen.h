// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QList>

class Seite;
struct BlockEintrag;

// Gives a blocked request to the page(s) among `seiten` it was made for: those
// whose document has the request's first-party address, else those of its
// site. Pages without a host (data:, file:) match by their whole address only.
void blockiert_zuordnen(const QList<Seite *> &seiten, const BlockEintrag &eintrag);
