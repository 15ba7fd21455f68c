#!/usr/bin/env bash
# A real full disk: a small tmpfs in a private mount namespace holds the
# destination. Usage: full_disk_test.sh STOWBIN_CLI
set -u
cli=$(readlink -f "$1")

if [ "${2:-}" != --inside ]; then
    for prefix in "unshare -m" "unshare -Urm"; do
        if $prefix true 2>/dev/null; then exec $prefix bash "$0" "$cli" --inside; fi
    done
    echo "SKIP: no private mount namespace here"
    exit 77
fi

work=$(mktemp -d)
trap 'umount "$work/full" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/full"
mount -t tmpfs -o size=1m,mode=0777 none "$work/full" || { echo "SKIP: cannot mount tmpfs"; exit 77; }
export HOME=$work/home LC_ALL=C

passed=0 failed=0
check() {  # description, then a command that must succeed
    local what=$1
    shift
    if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $what"; fi
}

# Pass 2: the staging file fits, the archive beside it does not. The
# archive of an earlier run stays as it was.
head -c 700000 /dev/urandom >"$work/home/random.bin"
cp "$work/home/random.bin" "$work/random.copy"
head -c 20000 /dev/urandom >"$work/full/backup.bup"
cp "$work/full/backup.bup" "$work/previous.copy"
"$cli" --quiet --dest "$work/full" "$work/home/random.bin" >"$work/out2" 2>"$work/err2"
status=$?
check "pass 2: exit status 1" [ "$status" = 1 ]
check "pass 2: error line" grep -q "^Compressing and writing to file... Error: couldn't write 'z:.*backup.bup': No space left on device$" "$work/out2"
check "pass 2: message" grep -q "^stowbin-cli: couldn't write 'z:.*backup.bup': No space left on device$" "$work/err2"
check "pass 2: earlier archive kept" cmp -s "$work/full/backup.bup" "$work/previous.copy"
check "pass 2: nothing else left" [ "$(ls -A "$work/full")" = backup.bup ]
check "pass 2: no staging file left" [ ! -e "$work/full/backup.bup_tmp" ]
check "pass 2: source unchanged" cmp -s "$work/home/random.bin" "$work/random.copy"

rm "$work/full/backup.bup"

# Pass 1: the staging file itself runs out of space; the file is logged and
# nothing else could be read.
head -c 2000000 /dev/urandom >"$work/home/big.bin"
"$cli" --quiet --dest "$work/full" "$work/home/big.bin" >"$work/out1" 2>"$work/err1"
status=$?
check "pass 1: exit status 1" [ "$status" = 1 ]
check "pass 1: partial line" grep -q "^Reading 'c:\\\\big.bin'... Couldn't open 'c:\\\\big.bin'$" "$work/out1"
check "pass 1: error line" grep -q "^Error: Nothing could be read, so no backup file was written.$" "$work/out1"
check "pass 1: no staging file left" [ ! -e "$work/full/backup.bup_tmp" ]

# No inode left: the staging file cannot even be created.
umount "$work/full"
mount -t tmpfs -o size=1m,nr_inodes=1 none "$work/full"
"$cli" --quiet --dest "$work/full" "$work/home/random.bin" >"$work/out3" 2>"$work/err3"
status=$?
check "no inode: exit status 1" [ "$status" = 1 ]
check "no inode: error line" grep -q "^Error: couldn't create 'z:.*backup.bup_tmp': No space left on device$" "$work/out3"

# Inodes for the staging file but not for the archive.
umount "$work/full"
mount -t tmpfs -o size=1m,nr_inodes=2 none "$work/full"
"$cli" --quiet --dest "$work/full" "$work/home/random.bin" >"$work/out4" 2>"$work/err4"
status=$?
check "no inode for the archive: exit status 1" [ "$status" = 1 ]
check "no inode for the archive: error line" grep -q "^Compressing and writing to file... Error: couldn't create 'z:.*backup.bup': No space left on device$" "$work/out4"
check "no inode for the archive: nothing left" [ -z "$(ls -A "$work/full")" ]

# Past its first 4 MiB the staging copy is shared out to parts beside the
# staging file, files with no name. They fill the disk in pass 1 as the
# staging file does, and none is left.
umount "$work/full"
mount -t tmpfs -o size=6m,mode=0777 none "$work/full"
head -c 12000000 /dev/urandom >"$work/home/large.bin"
"$cli" --quiet --dest "$work/full" "$work/home/large.bin" >"$work/out5" 2>"$work/err5"
status=$?
check "parts full: exit status 1" [ "$status" = 1 ]
check "parts full: partial line" grep -q "^Reading 'c:\\\\large.bin'... Couldn't open 'c:\\\\large.bin'$" "$work/out5"
check "parts full: nothing left" [ -z "$(ls -A "$work/full")" ]
check "parts full: all room given back" [ "$(df --output=used "$work/full" | tail -1)" -lt 100 ]

# Inodes for the staging file and the archive only: the archive's file is
# made before the parts, which get none, and the staging file holds it all,
# into the same archive as with room to spare.
mkdir "$work/roomy"
"$cli" --quiet --dest "$work/roomy" "$work/home/large.bin" >/dev/null 2>&1
umount "$work/full"
mount -t tmpfs -o size=64m,nr_inodes=3 none "$work/full"
"$cli" --quiet --dest "$work/full" "$work/home/large.bin" >"$work/out6" 2>"$work/err6"
status=$?
check "no inode for parts: exit status 0" [ "$status" = 0 ]
check "no inode for parts: same archive" cmp -s "$work/full/backup.bup" "$work/roomy/backup.bup"

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
