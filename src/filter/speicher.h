// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <cstddef>
#include <vector>

// Memory for tables that are built once and freed as a whole. Filter lists
// give a hundred thousand small records; taking them from a few big blocks
// saves the allocator's bookkeeping, and blocks of 2 MiB and more ask the
// kernel for huge pages, which saves thousands of page faults per load.
class Arena
{
public:
    Arena() = default;
    ~Arena();
    Arena(const Arena &) = delete;
    Arena &operator=(const Arena &) = delete;
    Arena(Arena &&anderes) noexcept;
    Arena &operator=(Arena &&anderes) noexcept;

    // Uninitialised memory for `bytes` bytes, aligned to `ausrichtung` (a power
    // of two no larger than 64). Throws std::bad_alloc when the system has none.
    void *nehmen(std::size_t bytes, std::size_t ausrichtung = alignof(std::max_align_t));
    template <typename T>
    T *feld(std::size_t anzahl)
    {
        return static_cast<T *>(nehmen(sizeof(T) * anzahl, alignof(T)));
    }

    // Takes over the blocks of `anderes`, which stay valid until this arena
    // goes away; `anderes` is left empty.
    void uebernehmen(Arena &&anderes);

    // Announces about `bytes` of records to come. From a huge page's worth on,
    // blocks are taken at huge-page size right away: the small first blocks
    // would cost a page fault per 4 KiB.
    void erwarten(std::size_t bytes);

    // Gives the unused pages of the current block back to the system; later
    // records come from a new block.
    void rest_freigeben() noexcept;

    // Bytes of all blocks taken from the system.
    std::size_t groesse() const { return _groesse; }

private:
    struct Block
    {
        void *anfang;
        std::size_t groesse;
    };
    std::vector<Block> _bloecke;
    char *_frei = nullptr;
    char *_ende = nullptr;
    std::size_t _groesse = 0;
    std::size_t _erster_block = 0; // 0: the usual doubling from a small block
};

// Zeroed memory of `bytes` bytes; from 2 MiB on mapped with huge pages.
// Throws std::bad_alloc on failure. Give it back with `speicher_freigeben`.
void *speicher_holen(std::size_t bytes);
void speicher_freigeben(void *p, std::size_t bytes) noexcept;
