# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Nebelkauz developers

# Warnings for every target of ours.
function(nk_warnungen ziel)
    target_compile_options(${ziel} PRIVATE -Wall -Wextra)
endfunction()

# One Qt Test executable per test source; the folder gives the CTest label.
#   nk_test(<quelle.cpp> LABEL <einheit|engine|e2e> [TIMEOUT s])
function(nk_test quelle)
    cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "" ${ARGN})
    get_filename_component(name ${quelle} NAME_WE)
    add_executable(${name} ${quelle})
    nk_warnungen(${name})
    target_link_libraries(${name} PRIVATE nebelkauz_kern Qt6::Test)
    if(TARGET nk_testhelfer AND NOT ARG_LABEL STREQUAL "einheit")
        target_link_libraries(${name} PRIVATE nk_testhelfer)
    endif()
    add_test(NAME ${name} COMMAND ${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    # Headless engine settings live here, never in the product.
    set_tests_properties(${name} PROPERTIES
        LABELS ${ARG_LABEL}
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;NK_TESTDATEN=${PROJECT_SOURCE_DIR}/tests/daten;ASAN_OPTIONS=detect_leaks=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()
