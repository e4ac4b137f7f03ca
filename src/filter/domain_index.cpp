// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/domain_index.h"

DomainIndex::DomainIndex(const QSet<QString> &menge)
{
    // Size is the smallest power of two, at least 16, reaching twice the set's size, so the table
    // stays at most half full and the mask works; e.g. 20 texts: 16, 32, 64.
    qsizetype plaetze = 16;
    while (plaetze < menge.size() * 2)
        plaetze *= 2;
    _plaetze.resize(std::size_t(plaetze));
    _maske = plaetze - 1;
    _vorfilter.neu(menge.size());
    for (const QString &text : menge) {
        const quint64 h = text_hash(text);
        qsizetype i = qsizetype(h) & _maske;
        // Linear probing, wrapping through the mask.
        while (_plaetze[std::size_t(i)].text)
            i = (i + 1) & _maske;
        _plaetze[std::size_t(i)] = {h, &text};
        _vorfilter.eintragen(h);
    }
}

bool DomainIndex::enthaelt(QStringView domain) const
{
    // A default-made index has mask -1 and no slots.
    if (_maske < 0)
        return false;
    const quint64 h = text_hash(domain);
    if (!_vorfilter.vielleicht(h))
        return false;
    for (qsizetype i = qsizetype(h) & _maske;; i = (i + 1) & _maske) {
        const Platz &p = _plaetze[std::size_t(i)];
        // A free slot ends the probe chain, so the domain is absent.
        if (!p.text)
            return false;
        if (p.hash == h && *p.text == domain)
            return true;
    }
}
