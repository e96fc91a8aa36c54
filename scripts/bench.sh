#!/usr/bin/env bash
# Builds the release preset and runs every benchmark, then prints a table of the figures that
# matter: each rate beside the ratio to its baseline measured in the same run, allocations per
# section, and the targets they are held to.
#
#   bash scripts/bench.sh [benchmark options...]      e.g. --benchmark_filter=Eit
#
# Environment:
#   BENCH_REPETITIONS  repetitions of every benchmark; the table shows their medians (default 5)
#   BENCH_CPU          run pinned to this CPU with taskset (default: not pinned)
#
# The full output stays in build/release/bench.json (Google Benchmark's JSON) and bench.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j8 >/dev/null

out=build/release
run=()
if [ -n "${BENCH_CPU:-}" ]; then run=(taskset -c "$BENCH_CPU"); fi
"${run[@]}" "$out/bench/zd_bench" \
  --benchmark_repetitions="${BENCH_REPETITIONS:-5}" --benchmark_report_aggregates_only=true \
  --benchmark_out="$out/bench.json" --benchmark_out_format=json "$@" >"$out/bench.txt" 2>&1

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
python3 - "$out/bench.json" <<'EOF'
import json, sys

rows = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name", "median") != "median":
        continue
    rows[b["run_name"].replace("/manual_time", "")] = b

def rate(b):
    if "bytes_per_second" in b:
        return "%8.0f MB/s" % (b["bytes_per_second"] / 1e6)
    if "MB/s" in b:
        return "%8.0f MB/s" % b["MB/s"]
    if "items_per_second" in b:
        return "%8.1f M/s " % (b["items_per_second"] / 1e6)
    return ""

# (row, counter shown as the ratio, target for it, what the row measures)
notes = {
    "BM_PushEitScheduleCarouselRepeated": ("x_copy_crc", ">= 0.5", "2: steady state, every version delivered"),
    "BM_PushEitScheduleCarouselNewVersions": ("x_copy_crc", "", "3: full decoding, target >= 1000 MB/s"),
    "Crc/Chosen/1024": ("x_bytewise", ">= 4", "1: CRC-32, 1 KB"),
    "Crc/Chosen/4096": ("x_bytewise", ">= 4", "1: CRC-32, 4 KB"),
    "BM_Tr101290Core": ("x_decode", ">= 0.5", "TR 101 290 core against decoding alone"),
}
print("%-46s %13s %-17s %8s %14s %12s  %s" %
      ("benchmark (median)", "rate", "ratio", "target", "sections/s", "allocs/sect", "what"))
for name, b in rows.items():
    ratio_key, target, what = notes.get(name, (None, "", ""))
    if ratio_key is None:
        ratio_key = next((k for k in ("x_copy_crc", "x_bytewise", "x_memcpy") if k in b), None)
    ratio = "%.3f %s" % (b[ratio_key], ratio_key[2:]) if ratio_key else ""
    sections = "%14.0f" % b["sections/s"] if "sections/s" in b else ""
    allocs = "%12.2f" % b["allocs/section"] if "allocs/section" in b else ""
    for prefix, text in (("BM_DemuxLookupRepeated/", "lookup: sub-tables on one PID, steady state"),
                         ("BM_Generate", "4: generation"), ("BM_Packetize", "4: packetizer")):
        if name.startswith(prefix) and not what:
            what = text
    if name.startswith("BM_DemuxGetSubDec"):
        what = "lookup alone: %.0f ns, %.1f entries walked" % (b["real_time"], b["entries/lookup"])
    print("%-46s %13s %-17s %8s %14s %12s  %s" % (name, rate(b), ratio, target, sections, allocs, what))
EOF
