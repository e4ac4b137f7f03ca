// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/blocker.h"

struct Blocker::Stand
{
};

Blocker::Blocker() : _stand(std::make_shared<Stand>()) {}
Blocker::~Blocker() = default;
void Blocker::laden(const Json &) {}
void Blocker::laden_im_hintergrund(const Json &) {}
bool Blocker::ist_geblockt(const QString &) const { return false; }
bool Blocker::regel_blockt(const QString &, const QString &, const QString &, const QString &, bool) const
{
    return false;
}
QString Blocker::kosmetik_css(const QString &) const { return {}; }
bool Blocker::hat_regeln() const { return false; }
QString Blocker::info() const { return QStringLiteral("Noch nicht geladen"); }
