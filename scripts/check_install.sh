#!/usr/bin/env bash
# Checks what a user gets: `install` stages `cmake --install` under a DESTDIR, `package` builds the Debian
# package; either way the files must be exactly the program folder under /opt/vendrel-2016 (five programs, the
# shipped data, pictures and help pages, the update list; nothing else of the build folder), the two desktop
# entries, the client file's MIME type and the icon, with desktop entries that pass desktop-file-validate and
# start the programs from the program folder.
# Usage: check_install.sh install|package SOURCE_DIR BUILD_DIR WORK_DIR
set -euo pipefail
mode=$1 source=$2 build=$3 work=$4
program_dir=opt/vendrel-2016
share=usr/share
programs=(2016Vendrel vdl-wp vdlwpselect Vendrel-Internet-Update vdlcopy)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rm -rf "$work"
mkdir -p "$work"
root=$work/root

expected_files() {
    for p in "${programs[@]}"; do echo "$program_dir/$p"; done
    (cd "$source/data" && find . -type f | sed "s|^\./|$program_dir/|")
    echo "$program_dir/web/2016autoupdate/filelist.htm"
    echo "$share/applications/2016vendrel.desktop"
    echo "$share/applications/vendrel-2016-vdl-free-update.desktop"
    echo "$share/mime/packages/vendrel-client-file.xml"
    echo "$share/icons/hicolor/scalable/apps/vendrel-2016.svg"
}
expected_files | sort >"$work/expected"
# The folders holding them, and no other (an empty /usr/local of the package would be dpkg's to manage).
awk -F/ '{p = $1; for (i = 2; i < NF; ++i) {print p; p = p "/" $i}; print p}' "$work/expected" | sort -u >"$work/expected_dirs"

case $mode in
install)
    DESTDIR=$root cmake --install "$build" >"$work/install.log" 2>&1 || {
        cat "$work/install.log" >&2
        fail "cmake --install failed"
    }
    (cd "$root" && find . -type f -o -type l) | sed 's|^\./||' | sort >"$work/actual"
    (cd "$root" && find . -mindepth 1 -type d) | sed 's|^\./||' | sort >"$work/actual_dirs"
    for p in "${programs[@]}"; do
        [ -x "$root/$program_dir/$p" ] || fail "$program_dir/$p is not executable"
    done
    ;;
package)
    command -v dpkg-deb >/dev/null || fail "dpkg-deb is missing (scripts/setup.sh installs it)"
    cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 || {
        cat "$work/cpack.log" >&2
        fail "cpack failed"
    }
    debs=("$work"/package/*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
    deb=${debs[0]}
    # Regular files of the package, and the programs' modes and owners as dpkg will install them.
    dpkg-deb -c "$deb" >"$work/contents"
    awk '$1 ~ /^-/ {print $6}' "$work/contents" | sed 's|^\./||' | sort >"$work/actual"
    awk '$1 ~ /^d/ {print $6}' "$work/contents" | sed -e 's|^\./||' -e 's|/$||' | grep -v '^$' | sort >"$work/actual_dirs"
    for p in "${programs[@]}"; do
        grep -Eq "^-rwxr-xr-x root/root .* \./$program_dir/$p\$" "$work/contents" ||
            fail "$program_dir/$p is not an executable owned by root in the package"
    done
    [ "$(dpkg-deb -f "$deb" Package)" = vendrel-2016 ] || fail "package name"
    depends=$(dpkg-deb -f "$deb" Depends)
    for d in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libqt6network6 fonts-liberation2; do
        grep -Eq "(^|, )$d([ ,]|\$)" <<<"$depends" || fail "Depends lacks $d: $depends"
    done
    mkdir -p "$work/control"
    dpkg-deb -e "$deb" "$work/control"
    for s in postinst postrm; do
        [ -x "$work/control/$s" ] || fail "the package has no executable $s"
        sh -n "$work/control/$s" || fail "$s is no valid shell script"
        grep -q "update-desktop-database -q \"/$share/applications\"" "$work/control/$s" &&
            grep -q "update-mime-database \"/$share/mime\"" "$work/control/$s" ||
            fail "$s does not refresh the desktop and MIME databases"
    done
    [ "$(cat "$work/control/conffiles")" = "/$program_dir/vendrel.ini" ] ||
        fail "conffiles: $(cat "$work/control/conffiles")"
    dpkg-deb -x "$deb" "$root"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac

diff -u "$work/expected" "$work/actual" >"$work/diff" || {
    cat "$work/diff" >&2
    fail "the installed files differ from the expected layout (- missing, + not expected)"
}
diff -u "$work/expected_dirs" "$work/actual_dirs" >"$work/diff" || {
    cat "$work/diff" >&2
    fail "the installed folders differ from those of the expected files (- missing, + not expected)"
}

# The update list names each program with its size as installed, so an installation finds itself current.
list=$root/$program_dir/web/2016autoupdate/filelist.htm
expected_list=$(for p in "${programs[@]}"; do printf '%s--%s\r\n' "$p" "$(stat -c %s "$root/$program_dir/$p")"; done)
[ "$(cat "$list")" = "$expected_list" ] || fail "filelist.htm: $(cat -A "$list")"

# Shipped data files arrive byte for byte.
(cd "$source/data" && find . -type f) | while read -r f; do
    cmp -s "$source/data/$f" "$root/$program_dir/$f" || fail "$program_dir/$f differs from data/$f"
done

# The desktop entries: valid, starting the programs from the program folder, with our icon.
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (scripts/setup.sh installs it)"
apps=$root/$share/applications
for entry in 2016vendrel vendrel-2016-vdl-free-update; do
    out=$(desktop-file-validate "$apps/$entry.desktop" 2>&1) || fail "$entry.desktop: $out"
    [ -z "$out" ] || fail "$entry.desktop: $out"
    grep -qx 'Icon=vendrel-2016' "$apps/$entry.desktop" || fail "$entry.desktop does not show our icon"
done
grep -qx 'Exec="/opt/vendrel-2016/2016Vendrel" %f' "$apps/2016vendrel.desktop" || fail "2016vendrel.desktop Exec"
grep -qx 'Name=2016 Vendrel' "$apps/2016vendrel.desktop" || fail "2016vendrel.desktop Name"
grep -qx 'MimeType=application/x-vendrel-client-file;' "$apps/2016vendrel.desktop" ||
    fail "2016vendrel.desktop does not open client files"
grep -qx 'Exec="/opt/vendrel-2016/Vendrel-Internet-Update"' "$apps/vendrel-2016-vdl-free-update.desktop" ||
    fail "the update entry's Exec"
grep -qx 'Name=2016 VDL Free Update' "$apps/vendrel-2016-vdl-free-update.desktop" || fail "the update entry's Name"
head -c 200 "$root/$share/icons/hicolor/scalable/apps/vendrel-2016.svg" | grep -q '<svg' || fail "the icon is no SVG"

# The MIME type is one the shared MIME database accepts: built into a copy of the staged folder, it knows *.vdl.
if command -v update-mime-database >/dev/null; then
    cp -r "$root/$share/mime" "$work/mime"
    update-mime-database "$work/mime" >/dev/null 2>&1 || fail "update-mime-database rejects the MIME type"
    grep -q 'application/x-vendrel-client-file:\*\.vdl' "$work/mime/globs" || fail "*.vdl is not in the MIME globs"
fi
echo "PASS: $mode layout"
