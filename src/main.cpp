// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#include "start/start.h"

int main(int argc, char **argv) { return nebelkauz_starten(argc, argv); }
