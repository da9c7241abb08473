#!/usr/bin/env bash
# Builds one libFuzzer target fuzz/<name>.cpp with clang (-fsanitize=fuzzer,address) and runs it for a bounded
# time (FUZZ_SECONDS, 45 by default) on its seed corpus fuzz/corpus/<name without _fuzz>/.
# A target names what it needs in its first lines:
#   // fuzz-sources: platform/richtext.cpp platform/textfile.cpp      (sources of the project to compile in)
#   // fuzz-qt: Gui                                                   (Qt modules beyond Core)
# Sources with Q_OBJECT need moc and do not belong in a fuzz target; keep the code under test plain.
set -euo pipefail
src=$1
work=$2
name=$3
target="$src/fuzz/$name.cpp"
corpus="$src/fuzz/corpus/${name%_fuzz}"
seconds=${FUZZ_SECONDS:-45}
command -v clang++ >/dev/null || { echo "clang++ is missing: run scripts/setup.sh"; exit 1; }
# Each run starts from the seeds alone, so that its time stays bounded however often it runs.
rm -rf "$work/$name/corpus"
mkdir -p "$work/$name/corpus"

sources=$(sed -n 's|^// fuzz-sources:||p' "$target" | head -1)
modules="Core $(sed -n 's|^// fuzz-qt:||p' "$target" | head -1)"
qt=()
for m in $modules; do qt+=("Qt6$m"); done
binary="$work/$name/$name"
# shellcheck disable=SC2046,SC2086
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address -I"$src" $(pkg-config --cflags "${qt[@]}") \
    "$target" $(for s in $sources; do printf '%s ' "$src/$s"; done) \
    $(pkg-config --libs "${qt[@]}") -o "$binary"

seeds=()
[ -d "$corpus" ] && seeds+=("$corpus")
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1
"$binary" "$work/$name/corpus" "${seeds[@]}" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$work/$name/" 2>&1 | tail -n 25
