#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The repository's own checks on small repositories made for the purpose: scripts/add-spdx
# puts the licence line where each kind of file wants it, leaves other files and the modes
# alone, changes nothing the second time, and its --check names what lacks the line;
# scripts/check-source-tree fails for a directory the README's source tree misses and for one
# it names that is gone.
# Usage: repository_checks_test.sh REPOSITORY
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 REPOSITORY" >&2; exit 2; }
scripts=$(cd "$1/scripts" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

# A repository with one file of each kind; new_repo DIR.
new_repo() {
    mkdir -p "$1/src/game" "$1/tests/game" "$1/scripts"
    (
        cd "$1"
        git init -q
        printf '// The cards.\nint x;\n' >src/game/cards.cpp
        printf '#pragma once\n' >src/game/cards.h
        printf 'add_library(x x.cpp)\n' >CMakeLists.txt
        printf 'set(x 1)\n' >src/game/rules.cmake
        printf '#!/bin/sh\necho hi\n' >scripts/run
        printf '#!/bin/sh\nexit 0\n' >tests/game/check.sh
        printf '#!/usr/bin/env python3\n"""A router."""\n' >tests/game/router.py
        printf 'plain data\n' >scripts/notes
        printf '# Title\n' >README.md
        chmod 755 scripts/run tests/game/check.sh
        cp "$scripts/add-spdx" scripts/
        git add -A
    )
}

# add-spdx: each file and the line it must then have at the given line number.
repo=$work/spdx
new_repo "$repo"
"$repo/scripts/add-spdx" --check 2>"$work/missing" && fail "--check passed with lines missing"
for f in src/game/cards.cpp src/game/cards.h CMakeLists.txt src/game/rules.cmake scripts/run \
    tests/game/check.sh tests/game/router.py; do
    grep -q "^$f:" "$work/missing" || fail "--check did not name $f"
done
grep -q -e README.md -e scripts/notes "$work/missing" && fail "--check named a file without comments"
"$repo/scripts/add-spdx" || fail "add-spdx exited with $?"
cases=(
    "src/game/cards.cpp 1 // SPDX-License-Identifier: GPL-3.0-or-later"
    "src/game/cards.cpp 2 // The cards."
    "src/game/cards.h 1 // SPDX-License-Identifier: GPL-3.0-or-later"
    "CMakeLists.txt 1 # SPDX-License-Identifier: GPL-3.0-or-later"
    "src/game/rules.cmake 1 # SPDX-License-Identifier: GPL-3.0-or-later"
    "scripts/run 1 #!/bin/sh"
    "scripts/run 2 # SPDX-License-Identifier: GPL-3.0-or-later"
    "scripts/run 3 echo hi"
    "tests/game/check.sh 2 # SPDX-License-Identifier: GPL-3.0-or-later"
    "tests/game/router.py 2 # SPDX-License-Identifier: GPL-3.0-or-later"
    "scripts/notes 1 plain data"
    "README.md 1 # Title"
)
for c in "${cases[@]}"; do
    read -r file line want <<<"$c"
    got=$(sed -n "${line}p" "$repo/$file")
    [ "$got" = "$want" ] || fail "$file line $line is '$got', not '$want'"
done
for f in scripts/run tests/game/check.sh; do
    [ -x "$repo/$f" ] || fail "$f is no longer executable"
done
"$repo/scripts/add-spdx" --check || fail "--check failed after add-spdx"
before=$(cd "$repo" && git add -A && git diff --cached --stat | tail -1)
"$repo/scripts/add-spdx" || fail "the second add-spdx exited with $?"
after=$(cd "$repo" && git add -A && git diff --cached --stat | tail -1)
[ "$before" = "$after" ] || fail "a second add-spdx changed the files again"

# check-source-tree: the README's block and whether the check passes.
tree_case() {  # tree_case NAME WANT(pass|fail) BLOCK-LINES...
    local name=$1 want=$2 dir=$work/tree-$1
    shift 2
    new_repo "$dir"
    { echo '# Title'; echo; echo '## Source tree'; echo; echo '```'; printf '%s\n' "$@"
      echo '```'; echo; echo '## After'; echo 'src/elsewhere/ is not in the block'; } >"$dir/README.md"
    local got=pass
    "$scripts/check-source-tree" "$dir" >"$work/out-$name" 2>&1 || got=fail
    [ "$got" = "$want" ] || fail "source tree '$name': the check gave $got, not $want: $(cat "$work/out-$name")"
}
tree_case every-directory pass "src/game/     the game" "tests/game/   its tests" "scripts/ the scripts"
tree_case tests-missing fail "src/game/     the game"
tree_case nested-name pass "src/game/ the game; tests/game/ its tests"
tree_case gone-directory fail "src/game/ the game" "tests/game/ its tests" "src/chat/ gone"
tree_case no-block fail
grep -q 'does not name tests/game/' "$work/out-tests-missing" || fail "the missing directory was not named"
grep -q 'names src/chat/, which is not there' "$work/out-gone-directory" ||
    fail "the directory that is gone was not named"

[ "$failures" -eq 0 ] || exit 1
echo "repository checks: all cases passed"
