// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "filter/speicher.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr std::size_t GROSSE_SEITE = std::size_t(2) << 20;
constexpr std::size_t ERSTER_BLOCK = std::size_t(64) << 10;
constexpr std::size_t GROESSTER_BLOCK = GROSSE_SEITE;

// A mapping aligned to a huge page, so that the kernel can back all of it
// with huge pages; the surplus of the larger mapping is given back at once.
void *grosse_seiten(std::size_t bytes)
{
    const std::size_t gesamt = bytes + GROSSE_SEITE;
    void *roh = ::mmap(nullptr, gesamt, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (roh == MAP_FAILED)
        throw std::bad_alloc();
    const auto a = reinterpret_cast<std::uintptr_t>(roh);
    const std::uintptr_t ausgerichtet = (a + GROSSE_SEITE - 1) & ~(GROSSE_SEITE - 1);
    if (ausgerichtet > a)
        ::munmap(roh, ausgerichtet - a);
    const std::uintptr_t ende = a + gesamt;
    if (ende > ausgerichtet + bytes)
        ::munmap(reinterpret_cast<void *>(ausgerichtet + bytes), ende - (ausgerichtet + bytes));
    void *p = reinterpret_cast<void *>(ausgerichtet);
    // Only advice: without huge pages the memory works all the same.
    ::madvise(p, bytes, MADV_HUGEPAGE);
    return p;
}

} // namespace

void *speicher_holen(std::size_t bytes)
{
    if (bytes >= GROSSE_SEITE)
        return grosse_seiten((bytes + GROSSE_SEITE - 1) & ~(GROSSE_SEITE - 1));
    void *p = std::calloc(1, std::max<std::size_t>(bytes, 1));
    if (!p)
        throw std::bad_alloc();
    return p;
}

void speicher_freigeben(void *p, std::size_t bytes) noexcept
{
    if (!p)
        return;
    if (bytes >= GROSSE_SEITE)
        ::munmap(p, (bytes + GROSSE_SEITE - 1) & ~(GROSSE_SEITE - 1));
    else
        std::free(p);
}

Arena::~Arena()
{
    for (const Block &b : _bloecke)
        speicher_freigeben(b.anfang, b.groesse);
}

Arena::Arena(Arena &&anderes) noexcept
    : _bloecke(std::move(anderes._bloecke)), _frei(std::exchange(anderes._frei, nullptr)),
      _ende(std::exchange(anderes._ende, nullptr)), _groesse(std::exchange(anderes._groesse, 0)),
      _erster_block(std::exchange(anderes._erster_block, 0))
{
    anderes._bloecke.clear();
}

Arena &Arena::operator=(Arena &&anderes) noexcept
{
    if (this != &anderes) {
        Arena alt(std::move(*this));
        _bloecke = std::move(anderes._bloecke);
        anderes._bloecke.clear();
        _frei = std::exchange(anderes._frei, nullptr);
        _ende = std::exchange(anderes._ende, nullptr);
        _groesse = std::exchange(anderes._groesse, 0);
        _erster_block = std::exchange(anderes._erster_block, 0);
    }
    return *this;
}

void Arena::uebernehmen(Arena &&anderes)
{
    if (this == &anderes)
        return;
    // New records keep coming from this arena's current block; the rest of
    // the other's current block will never be used: its pages go back (a
    // huge page half used would otherwise stay resident as a whole).
    anderes.rest_freigeben();
    _bloecke.insert(_bloecke.begin(), anderes._bloecke.begin(), anderes._bloecke.end());
    _groesse += anderes._groesse;
    anderes._bloecke.clear();
    anderes._frei = anderes._ende = nullptr;
    anderes._groesse = 0;
}

void Arena::rest_freigeben() noexcept
{
    const std::size_t seite = std::size_t(::sysconf(_SC_PAGESIZE));
    const auto anfang = (reinterpret_cast<std::uintptr_t>(_frei) + seite - 1) & ~(seite - 1);
    const auto ende = reinterpret_cast<std::uintptr_t>(_ende);
    // Only blocks of our own mappings: smaller ones come from the heap.
    if (_frei && !_bloecke.empty() && _bloecke.back().groesse >= GROSSE_SEITE && ende > anfang)
        ::madvise(reinterpret_cast<void *>(anfang), ende - anfang, MADV_DONTNEED);
    _frei = _ende = nullptr;
}

void Arena::erwarten(std::size_t bytes)
{
    if (bytes >= GROSSE_SEITE)
        _erster_block = GROSSE_SEITE;
}

void *Arena::nehmen(std::size_t bytes, std::size_t ausrichtung)
{
    auto frei = reinterpret_cast<std::uintptr_t>(_frei);
    std::uintptr_t start = (frei + ausrichtung - 1) & ~(std::uintptr_t(ausrichtung) - 1);
    if (!_frei || start + bytes > reinterpret_cast<std::uintptr_t>(_ende)) {
        // Blocks double up to a limit, so a small table stays small; a record
        // larger than a block gets a block of its own size.
        std::size_t groesse = _bloecke.empty() ? std::max(ERSTER_BLOCK, _erster_block)
                                               : std::min(_bloecke.back().groesse * 2, GROESSTER_BLOCK);
        groesse = std::max(groesse, bytes + ausrichtung);
        if (groesse >= GROSSE_SEITE)
            groesse = (groesse + GROSSE_SEITE - 1) & ~(GROSSE_SEITE - 1);
        _bloecke.reserve(_bloecke.size() + 1);
        void *block = speicher_holen(groesse);
        _bloecke.push_back({block, groesse});
        _groesse += groesse;
        _frei = static_cast<char *>(block);
        _ende = _frei + groesse;
        frei = reinterpret_cast<std::uintptr_t>(_frei);
        start = (frei + ausrichtung - 1) & ~(std::uintptr_t(ausrichtung) - 1);
    }
    _frei = reinterpret_cast<char *>(start + bytes);
    return reinterpret_cast<void *>(start);
}
