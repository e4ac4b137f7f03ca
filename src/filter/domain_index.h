// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include "filter/text_hash.h"

#include <QSet>
#include <QString>
#include <QStringView>
#include <vector>

// A domain set in the form every request asks it: open addressing over
// `text_hash` behind a prefilter. Refers to the texts of the set it was made
// from, which must stay unchanged as long as the index is used.
class DomainIndex
{
public:
    DomainIndex() = default;
    explicit DomainIndex(const QSet<QString> &menge);
    bool enthaelt(QStringView domain) const;

private:
    struct Platz
    {
        quint64 hash = 0;
        const QString *text = nullptr; // null: free
    };
    std::vector<Platz> _plaetze;
    qsizetype _maske = -1;
    Vorfilter _vorfilter;
};
