#!/usr/bin/env bash
# stowbin-cli under valgrind memcheck for one whole run, a missing file and a
# file read in several chunks included. Usage: valgrind_cli.sh STOWBIN_CLI
set -eu
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work LC_ALL=C
head -c 1500000 /dev/urandom | tr -dc 'a-f0-9 \n' >"$work/text.txt" || true
printf 'abracadabra' >"$work/small.txt"
valgrind --quiet --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect \
    "$cli" --quiet "$work/text.txt" "$work/missing" "$work/small.txt" >"$work/out" 2>"$work/err"
grep -q "^Reading 'c:\\\\small.txt'... done$" "$work/out"
grep -q "^Couldn't open 'c:\\\\missing'$" "$work/out"
[ -s "$work/backup.bup" ] && [ ! -e "$work/backup.bup_tmp" ]
echo "valgrind: no errors"
