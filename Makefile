# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Nebelkauz developers
# Thin wrapper over the CMake presets for the README's two commands.

JOBS ?= $(shell nproc)

.PHONY: deps run test build deb test-normal test-asan fuzz clean

deps:
	tools/install-deps

build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

run: build
	build/release/src/nebelkauz

# nebelkauz_<version>_amd64.deb in this folder, from the release build.
deb: build
	rm -rf build/paket
	cpack --config build/release/CPackConfig.cmake -B build/paket
	cp build/paket/nebelkauz_*.deb .

test: deps test-normal test-asan fuzz

test-normal:
	cmake --preset normal
	cmake --build --preset normal -j $(JOBS)
	ctest --preset normal -j $(JOBS)

test-asan:
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -L einheit -j $(JOBS)

fuzz:
	@if [ -x tools/fuzz ]; then tools/fuzz; else echo "no fuzz targets"; fi

clean:
	rm -rf build
