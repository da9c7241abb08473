#!/usr/bin/env bash
# Makes or removes the users of an office that the tests act as (tests/support/officeusers.h): three users,
# each with a group of its own, all members of one office group, their names starting with PREFIX (each build
# folder has its own, so that builds on one machine never share them). The tests that need them run between
# the two (a CTest fixture). Only the superuser can do either; for anyone else it does nothing, and those tests
# say that they cannot run.
# Usage: office_users.sh make|remove PREFIX
set -u
action=${1:-} prefix=${2:-}
case "$action" in
    make|remove) ;;
    *) echo "usage: office_users.sh make|remove PREFIX" >&2; exit 2 ;;
esac
[ -n "$prefix" ] || { echo "office_users: no prefix" >&2; exit 2; }
if [ "$(id -u)" -ne 0 ]; then
    echo "office_users: only the superuser can $action the office's users; their tests will not run"
    exit 0
fi
office="$prefix-office"
users=("$prefix-owner" "$prefix-coworker" "$prefix-third")

# The user and group files are locked while another program changes them (another build's tests, a package
# being installed): the change is tried again for a while.
again() {
    for _ in $(seq 120); do
        "$@" 2>/dev/null && return 0
        sleep 0.25
    done
    "$@"
}

if [ "$action" = make ]; then
    getent group "$office" >/dev/null || again groupadd "$office" || exit 1
    for user in "${users[@]}"; do
        getent passwd "$user" >/dev/null && continue
        again useradd --no-create-home --user-group --groups "$office" --shell /usr/sbin/nologin "$user" || exit 1
    done
    exit 0
fi

status=0
for user in "${users[@]}"; do
    if getent passwd "$user" >/dev/null; then
        again userdel "$user" || status=1
    fi
    # The user's own group, where the system did not remove it with the user.
    if getent group "$user" >/dev/null; then
        again groupdel "$user" || status=1
    fi
done
if getent group "$office" >/dev/null; then
    again groupdel "$office" || status=1
fi
exit $status
