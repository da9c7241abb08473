#!/usr/bin/env bash
# Runs a test program with its temporary folder on a file system that keeps no extended attributes of users,
# as an NFSv3 share keeps none: a ramfs mounted in a mount namespace of the run's own, which no other process
# sees and which goes when the run ends. Exits 77 (the test is skipped) where the system refuses to make one.
# Usage: on_ramfs.sh PROGRAM [ARGUMENTS...]
set -u
if [ "${VENDREL_ON_RAMFS:-}" != inside ]; then
    if ! unshare --mount --propagation private true 2>/dev/null; then
        echo "on_ramfs: the system makes no mount namespace here"
        exit 77
    fi
    VENDREL_ON_RAMFS=inside exec unshare --mount --propagation private bash "$0" "$@"
fi
work=$(mktemp -d) || exit 1
if ! mount -t ramfs -o mode=0755 vendrel-ramfs "$work" 2>/dev/null; then
    echo "on_ramfs: the system mounts no ramfs here"
    rmdir "$work"
    exit 77
fi
env -u VENDREL_ON_RAMFS TMPDIR="$work" "$@"
status=$?
umount "$work"
rmdir "$work"
exit $status
