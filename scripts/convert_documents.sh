#!/usr/bin/env bash
# Converts every RTF document we ship (data/*.rtf) or keep as a golden test file (tests/golden/**/*.rtf) to
# PDF with LibreOffice, in one call with a profile folder of its own, then checks that each PDF exists and,
# for a document X.rtf with a sidecar X.keys (one key line per text line), that every key line appears in the
# PDF's text (a shipped data/X.rtf keeps its keys in tests/golden/shipped/X.keys, out of the program folder).
# Blanks are compared loosely: any run of white space counts as one blank.
set -euo pipefail
src=$1
work=$2
for tool in soffice pdftotext; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup.sh"; exit 1; }
done
rm -rf "$work"
mkdir -p "$work/in" "$work/pdf" "$work/profile"

mapfile -t documents < <( (find "$src/tests/golden" -name '*.rtf' -type f 2>/dev/null || true; \
                           find "$src/data" -maxdepth 1 -name '*.rtf' -type f) | sort)
[ ${#documents[@]} -gt 0 ] || { echo "no documents to convert"; exit 1; }

# Copies with numbered names, so that documents of the same name in different folders stay apart.
inputs=()
declare -A source_of
n=0
for doc in "${documents[@]}"; do
    n=$((n + 1))
    name=$(printf '%03d_%s' "$n" "$(basename "$doc")")
    cp "$doc" "$work/in/$name"
    inputs+=("$work/in/$name")
    source_of[$name]=$doc
done

timeout 200 soffice --headless --norestore --nolockcheck "-env:UserInstallation=file://$work/profile" \
    --convert-to pdf --outdir "$work/pdf" "${inputs[@]}" >"$work/soffice.log" 2>&1 || {
    echo "LibreOffice failed:"; cat "$work/soffice.log"; exit 1; }

squeeze() { tr -s '[:space:]' ' ' | sed 's/^ //; s/ $//'; }

passed=0
failed=0
for input in "${inputs[@]}"; do
    name=$(basename "$input")
    doc=${source_of[$name]}
    pdf="$work/pdf/${name%.rtf}.pdf"
    if [ ! -s "$pdf" ]; then
        echo "FAILED: $doc did not convert to PDF"
        failed=$((failed + 1))
        continue
    fi
    keys="${doc%.rtf}.keys"
    [ "$(dirname "$doc")" = "$src/data" ] && keys="$src/tests/golden/shipped/$(basename "${doc%.rtf}").keys"
    ok=1
    if [ -f "$keys" ]; then
        text=$(pdftotext -layout -enc UTF-8 "$pdf" - | squeeze)
        while IFS= read -r key || [ -n "$key" ]; do
            key=$(printf '%s' "$key" | tr -d '\r' | squeeze)
            [ -z "$key" ] && continue
            if ! grep -qF -- "$key" <<<"$text"; then
                echo "FAILED: $doc: the PDF lacks the line: $key"
                ok=0
            fi
        done <"$keys"
    fi
    if [ $ok -eq 1 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
