// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Nebelkauz developers
#pragma once

#include <QString>
#include <QStringView>

// Extended element-hiding selectors ("#?#" lines): CSS with the lists'
// pseudo-classes that no style sheet knows, ":-abp-has()" / ":has()",
// ":-abp-contains()" / ":has-text()" / ":contains()", ":-abp-properties()",
// and the sibling combinators "+" and "~" after them. The page script cannot
// trust list text to be well formed, so the selector is read here, once per
// load, into a plan of steps that the script only has to carry out:
//
//   ["alle", css]    the elements of the document that match css
//   ["unter", css]   below each element so far: ":scope " + css
//   ["passt", css]   those of them that match css themselves
//   ["hat", plan]    those below which `plan` (its first step an "unter") finds one
//   ["text", s]      those whose text content holds s
//   ["re", q, f]     those whose text content the regular expression q (flags f) finds
//   ["stil", q, f]   those that a style rule of the page's readable sheets
//                    selects whose declarations q (flags f) finds
//   ["neben", css]   after each element so far, its next element sibling if it matches css
//   ["folgend", css] after each element so far, the following element siblings that match css
//
// as compact JSON. ":-abp-properties()" takes the lists' declaration pattern
// ("width: 300px; height: *px;", "*" for any text) or a "/regular expression/",
// and never minds case. Unbalanced parentheses, an unknown extended
// pseudo-class, a selector list, a sibling combinator that begins the
// argument of ":-abp-has()" or ends the selector, nesting deeper than
// ERWEITERT_TIEFE: the selector is refused.

inline constexpr int ERWEITERT_TIEFE = 4;
inline constexpr qsizetype ERWEITERT_MAX_ZEICHEN = 2000;

enum class ErweitertArt
{
    Css,        // no extended pseudo-class: a plain selector
    Plan,       // `plan` holds the steps
    Unbrauchbar // refused
};

ErweitertArt erweitert_lesen(QStringView selektor, QString &plan);
