#!/usr/bin/env bash
# Converts every RTF document we ship (data/*.rtf) or keep as a golden test file (tests/golden/**/*.rtf) to
# PDF with LibreOffice, in one call with a profile folder of its own, then checks that each PDF exists and,
# for a document X.rtf with a sidecar X.keys (one key line per text line), that every key line appears in the
# PDF's text (a shipped data/X.rtf keeps its keys in tests/golden/shipped/X.keys, out of the program folder).
# A sidecar X.together holds groups of key lines, a blank line between groups, and each group must stand on
# one page of the PDF (an oath and its signature lines). A sidecar X.lines holds lines as the PDF's text lays
# them out: each must stand within one line of it, its words in that order (two names side by side, each in its
# own column and not run into the other). Blanks are compared loosely: any run of white space counts as one
# blank.
set -euo pipefail
src=$1
work=$2
for tool in soffice pdftotext pdfinfo; do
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

# LibreOffice writes the PDFs one after the other; on a loaded machine it takes minutes for what takes seconds
# on a quiet one. It is taken for hung only when no document came out for a long while.
soffice --headless --norestore --nolockcheck "-env:UserInstallation=file://$work/profile" \
    --convert-to pdf --outdir "$work/pdf" "${inputs[@]}" >"$work/soffice.log" 2>&1 &
converter=$!
stalled_limit=600 last_count=-1 stalled=0
while kill -0 "$converter" 2>/dev/null; do
    count=$(find "$work/pdf" -name '*.pdf' | wc -l)
    if [ "$count" -ne "$last_count" ]; then
        last_count=$count stalled=0
    elif [ $((stalled += 1)) -ge $stalled_limit ]; then
        kill "$converter" 2>/dev/null
        wait "$converter" 2>/dev/null
        echo "LibreOffice converted nothing for $stalled_limit seconds, after $count of ${#inputs[@]} documents:"
        cat "$work/soffice.log"
        exit 1
    fi
    sleep 1
done
wait "$converter" || { echo "LibreOffice failed:"; cat "$work/soffice.log"; exit 1; }

squeeze() { tr -s '[:space:]' ' ' | sed 's/^ //; s/ $//'; }

# Whether the key lines in group[] all stand on one page of page_text[] (set by together_on_one_page).
group_on_one_page() {
    local text key all
    for text in "${page_text[@]}"; do
        all=1
        for key in "${group[@]}"; do
            grep -qF -- "$key" <<<"$text" || { all=0; break; }
        done
        [ $all -eq 1 ] && return 0
    done
    echo "FAILED: $doc: these lines do not stand on one page: $(IFS='|'; echo "${group[*]}")"
    return 1
}

# Whether each group of key lines in a .together sidecar stands whole on one page of the PDF.
together_on_one_page() {
    local pdf=$1 together=$2 doc=$3 pages page line result=0
    local -a page_text=() group=()
    pages=$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')
    for ((page = 1; page <= pages; page++)); do
        page_text+=("$(pdftotext -f "$page" -l "$page" -layout -enc UTF-8 "$pdf" - | squeeze)")
    done
    while IFS= read -r line || [ -n "$line" ]; do
        line=$(printf '%s' "$line" | tr -d '\r' | squeeze)
        if [ -n "$line" ]; then
            group+=("$line")
        elif [ ${#group[@]} -gt 0 ]; then
            group_on_one_page || result=1
            group=()
        fi
    done <"$together"
    if [ ${#group[@]} -gt 0 ]; then group_on_one_page || result=1; fi
    return $result
}

# Whether every line of a sidecar is found in the text (within one of its lines); each one missing is told.
finds_each_line() {
    local sidecar=$1 text=$2 missing=$3 line result=0
    while IFS= read -r line || [ -n "$line" ]; do
        line=$(printf '%s' "$line" | tr -d '\r' | squeeze)
        [ -z "$line" ] && continue
        if ! grep -qF -- "$line" <<<"$text"; then
            echo "FAILED: $doc: $missing: $line"
            result=1
        fi
    done <"$sidecar"
    return $result
}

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
        finds_each_line "$keys" "$(pdftotext -layout -enc UTF-8 "$pdf" - | squeeze)" "the PDF lacks the line" || ok=0
    fi
    lines="${doc%.rtf}.lines"
    if [ -f "$lines" ]; then
        laid_out=$(pdftotext -layout -enc UTF-8 "$pdf" - | tr -s '[:blank:]' ' ' | sed 's/^ //; s/ $//')
        finds_each_line "$lines" "$laid_out" "no line of the PDF shows" || ok=0
    fi
    together="${doc%.rtf}.together"
    if [ -f "$together" ] && ! together_on_one_page "$pdf" "$together" "$doc"; then
        ok=0
    fi
    if [ $ok -eq 1 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
