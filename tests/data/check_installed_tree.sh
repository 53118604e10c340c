#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks an installed Parlino tree, a `cmake --install` prefix or an unpacked package's /usr:
# both programs answer --version and two bots play a game over loopback; the desktop entry and
# the software-centre data validate and name what is there; the licence is GPL-3.0-or-later in
# the metainfo and the machine-readable copyright file; the manual pages format cleanly and
# document every option the programs' --help lists.
# Usage: check_installed_tree.sh PREFIX VERSION
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 PREFIX VERSION" >&2; exit 2; }
prefix=$1
version=$2
share=$prefix/share
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
for tool in appstreamcli desktop-file-validate man; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup installs it)"
done
shopt -s nullglob

# The programs: a package puts games in games/, `cmake --install` in bin/.
bindir=
for d in games bin; do
    if [ -x "$prefix/$d/parlino-bot" ]; then
        bindir=$prefix/$d
        break
    fi
done
[ -n "$bindir" ] || fail "no parlino-bot in $prefix/games or $prefix/bin"
for p in parlino parlino-bot; do
    [ -x "$bindir/$p" ] || fail "$bindir/$p is missing"
    out=$("$bindir/$p" --version) || fail "$p --version exited with $?"
    [ "$out" = "$p $version" ] || fail "$p --version printed '$out', not '$p $version'"
    status=0
    QT_QPA_PLATFORM=offscreen "$bindir/$p" --no-such-option >/dev/null 2>&1 || status=$?
    [ "$status" -eq 64 ] || fail "$p refused an unknown option with $status, not 64"
done

# A one-game match between two of the installed bots.
work=$(mktemp -d)
server=
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# The file is there before the bot starts: its redirection happens in the background.
: >"$work/server"
timeout 300 "$bindir/parlino-bot" --serve --bind 127.0.0.1 --port 0 --games 1 --think-ms 0 \
    --seed 15 >"$work/server" 2>&1 &
server=$!
port=
for _ in $(seq 200); do
    port=$(sed -n 's/^listening on port \([0-9]*\)$/\1/p' "$work/server")
    [ -n "$port" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
[ -n "$port" ] || fail "the serving bot named no port: $(cat "$work/server")"
timeout 300 "$bindir/parlino-bot" --connect 127.0.0.1 --port "$port" --games 1 --think-ms 0 \
    --seed 16 >"$work/client" 2>&1 || fail "the connecting bot exited with $?: $(cat "$work/client")"
status=0
wait "$server" || status=$?
server=
[ "$status" -eq 0 ] || fail "the serving bot exited with $status: $(cat "$work/server")"
grep -q '^game 1 over' "$work/server" || fail "no game was played: $(cat "$work/server")"

# The desktop entry: valid, and its command and icon are in the tree.
desktops=("$share"/applications/*.desktop)
[ ${#desktops[@]} -eq 1 ] || fail "want one desktop entry in $share/applications, found ${#desktops[@]}"
desktop=${desktops[0]}
report=$(desktop-file-validate "$desktop" 2>&1) || report="$report (exit $?)"
[ -z "$report" ] || fail "desktop-file-validate: $report"
command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$bindir/$command" ] || fail "the desktop entry runs '$command', which is not in $bindir"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon '$icon' in hicolor"

# The software-centre data: no error, warning or hint, and it names this desktop entry and
# this version. --no-net: the machine that builds the package need not reach the internet.
metainfos=("$share"/metainfo/*.metainfo.xml)
[ ${#metainfos[@]} -eq 1 ] || fail "want one metainfo file in $share/metainfo, found ${#metainfos[@]}"
metainfo=${metainfos[0]}
appstreamcli validate --no-net --strict "$metainfo" >"$work/validate" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/validate")"
id=$(sed -n 's|^ *<id>\(.*\)</id>$|\1|p' "$metainfo")
[ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || fail "the metainfo file is not named for '$id'"
grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $(basename "$desktop")"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
    fail "the metainfo does not give the licence GPL-3.0-or-later"

# The copyright file, in the machine-readable form: every file under GPL-3+, its text given.
copyright=$share/doc/parlino/copyright
[ -f "$copyright" ] || fail "$copyright is missing"
head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
awk '/^Files: \*$/ { all = 1; next } all && /^License:/ { print $2; exit }' "$copyright" |
    grep -qx 'GPL-3+' || fail "the copyright file does not put every file under GPL-3+"
grep -q '^License: GPL-3+$' "$copyright" && grep -q 'common-licenses/GPL-3' "$copyright" ||
    fail "the copyright file does not give the GPL-3+ text"

# The manual pages: compressed, formatted without a complaint, every --option of --help in them.
for p in parlino parlino-bot; do
    page=$share/man/man6/$p.6.gz
    [ -f "$page" ] || fail "$page is missing"
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) || true
    [ -z "$warnings" ] || fail "$p.6: $warnings"
    documented=$(zcat "$page" | sed 's/\\-/-/g')
    help=$("$bindir/$p" --help) || fail "$p --help exited with $?"
    for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
        grep -qe "$option" <<<"$documented" || fail "$p.6 does not document $option"
    done
    # And the other way: each option the page's OPTIONS section heads an entry with.
    entries=$(awk '/^\.SH/ { options = ($2 == "OPTIONS") } options && tagged { print }
                   { tagged = ($0 == ".TP") }' <<<"$documented")
    for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$entries" | sort -u); do
        grep -qe "$option" <<<"$help" || fail "$p.6 documents $option, which $p --help does not list"
    done
done
echo "installed tree in $prefix: all checks passed"
