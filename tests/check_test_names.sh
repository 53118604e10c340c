#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a test's name in ctest is not a plain readable word: a space, a "#" or the
# printed bytes of a parameter mean `ctest -R NAME` cannot be given it and it changes from
# one build to the next. Names every such test.
# Usage: check_test_names.sh CTEST BUILD_DIR
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 CTEST BUILD_DIR" >&2; exit 2; }
listing=$("$1" --test-dir "$2" -N)
# ctest marks a test GoogleTest skips by its DISABLED_ prefix; the mark is not its name.
names=$(sed -n 's/^ *Test *#[0-9]*: //p' <<<"$listing" | sed 's/ (Disabled)$//')
[ -n "$names" ] || { echo "ctest listed no tests in $2" >&2; exit 1; }
if bad=$(grep -E '[[:space:]#]|GetParam|byte object' <<<"$names"); then
    echo "tests whose names are not readable:" >&2
    echo "$bad" >&2
    exit 1
fi
echo "$(wc -l <<<"$names") test names, all readable"
