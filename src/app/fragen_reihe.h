// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <functional>

class QObject;

// Boxes the program opens on its own, without the user having just asked for
// them (the list offer and the update reminder at start, the result of a list
// download, a page's questions): one at a time. A box that comes while another
// is open waits until that one is answered, then opens; they never stack.
namespace fragen_reihe {

// Runs `box` (which shows one box through the dialog helper) at once when no
// box of the queue is open, otherwise after the open one and every one queued
// before it. A box whose `kontext` is gone by its turn is dropped.
void einreihen(QObject *kontext, std::function<void()> box);

// Whether a box of the queue is open right now.
bool offen();

} // namespace fragen_reihe
