// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QtGlobal>

// The element-hiding rules of a load by kind.
struct KosmetikZahlen
{
    qsizetype generisch = 0; // generic selectors
    qsizetype seiten = 0;    // selectors of single sites (one per site)
    qsizetype erweitert = 0; // extended selectors, generic and of sites
    qsizetype ausnahmen = 0; // "#@#" exceptions
    qsizetype optionen = 0;  // "$generichide"/"$elemhide"/"$document" exceptions naming a site
};
