// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "app/fragen_reihe.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace fragen_reihe {
namespace {

struct Eintrag
{
    QPointer<QObject> kontext;
    std::function<void()> box;
};

struct Reihe
{
    QList<Eintrag> wartend;
    bool offen = false;
};

Reihe &reihe()
{
    static Reihe r;
    return r;
}

} // namespace

void einreihen(QObject *kontext, std::function<void()> box)
{
    Reihe &r = reihe();
    r.wartend.append({kontext, std::move(box)});
    // A box runs its own event loop: whatever arrives meanwhile only joins the
    // queue, and the loop below takes it once the open box has returned.
    if (r.offen)
        return;
    r.offen = true;
    while (!r.wartend.isEmpty()) {
        Eintrag naechster = r.wartend.takeFirst();
        if (naechster.kontext)
            naechster.box();
    }
    r.offen = false;
}

bool offen() { return reihe().offen; }

} // namespace fragen_reihe
