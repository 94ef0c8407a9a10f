#!/usr/bin/env bash
# Full-run benchmark: 200 lakes x 40 years of complete daily records in both station files.
# Generates the set-up in a temporary directory, runs the real binary once and reports its wall
# time and peak memory next to the time cat takes, in the same run, to read the same inputs and
# write as many bytes as the program writes (yearly files and log).
#
#   bench/full_run.sh [path/to/tarnex] [lakes] [first year] [last year]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/tarnex}
lakes=${2:-200}
first=${3:-1971}
last=${4:-2010}
[ -x "$bin" ] || { echo "no binary at $bin (build first: scripts/build)" >&2; exit 1; }
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarnex-bench-XXXXXX")
[ -n "${BENCH_KEEP:-}" ] && echo "keeping $tmp" || trap 'rm -rf "$tmp"' EXIT
wsc=$tmp/setup/resrl/WSC_data
mkdir -p "$wsc" "$tmp/setup/level"

echo "generating $lakes lakes x $first-$last in $tmp ..."
awk -v lakes="$lakes" -v first="$first" -v last="$last" -v dir="$wsc" 'BEGIN {
  split("31 28 31 30 31 30 31 31 30 31 30 31", mdays, " ")
  rules = dir "/lake_rules.csv"
  print "LONG,LAT,STA_NO,ID,C1,C2,C3,C4,C5,ELEV,DATUM,DEPTH" > rules
  for (i = 1; i <= lakes; i++) {
    id = sprintf("05B%04d", i)
    printf "%.4f,%.4f,%d,%s,%.2f,1.5,0,0,0,%.2f,%.2f,%.2f\n", -99 + i * 0.02, 49 + i * 0.01, i, id, 10 + i % 50, \
      250 + i % 100, 245 + i % 100, 5 + i % 7 > rules
    daily = dir "/" id "_Daily_Flow_ts.csv"; flow = dir "/Flow_" id ".csv"
    printf " ID,PARAM,Date,Flow,SYM\r\n" > daily
    print "ID,Date,Flow" > flow
    for (y = first; y <= last; y++)
      for (m = 1; m <= 12; m++) {
        n = mdays[m] + (m == 2 && y % 4 == 0)
        for (d = 1; d <= n; d++) {
          q = (i % 97 + 1) * (1.5 + sin((m * 31 + d) / 58.0))
          printf "%s,1,%04d/%02d/%02d,%.3f,B\r\n", id, y, m, d, q > daily
          printf "%s,%04d-%02d-%02d,%.3f\n", id, y, m, d, q + 1 > flow
        }
      }
    close(daily); close(flow)
  }
  close(rules)
}'
inputs=("$wsc"/*.csv)
in_bytes=$(cat "${inputs[@]}" | wc -c)

# The program's run, once.
answers=$(printf 'n\n%s\n%s\n1\n' "$first" "$last")
rusage=$tmp/rusage
start=$(date +%s.%N)
if [ -x /usr/bin/time ]; then
  (cd "$wsc" && printf '%s\n' "$answers" | /usr/bin/time -v -o "$rusage" "$bin" > "$tmp/stdout")
  peak_kib=$(awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' "$rusage")
else
  (cd "$wsc" && printf '%s\n' "$answers" | "$bin" > "$tmp/stdout")
  peak_kib=
fi
end=$(date +%s.%N)
run_s=$(echo "$end - $start" | bc -l)
out_files=("$tmp"/setup/resrl/*0101_rel.tb0 "$tmp"/setup/level/*0101_ill.pt2 "$wsc/Tarnex_info.txt")
out_bytes=$(cat "${out_files[@]}" | wc -c)
[ "${#out_files[@]}" -eq $(( 2 * (last - first + 1) + 1 )) ] || { echo "missing output files" >&2; exit 1; }

# cat: read the same inputs, write as many bytes (from a payload made beforehand).
head -c "$out_bytes" /dev/zero > "$tmp/payload"
start=$(date +%s.%N)
cat "${inputs[@]}" > /dev/null
cat "$tmp/payload" > "$tmp/cat_out"
end=$(date +%s.%N)
cat_s=$(echo "$end - $start" | bc -l)

years=$(( last - first + 1 ))
array_mib=$(echo "$years * 8784 * $lakes * 4 / 1048576" | bc -l)
printf 'inputs           %d files, %.1f MiB\n' "${#inputs[@]}" "$(echo "$in_bytes / 1048576" | bc -l)"
printf 'outputs          %d files, %.1f MiB (log %.1f MiB)\n' "${#out_files[@]}" \
  "$(echo "$out_bytes / 1048576" | bc -l)" "$(echo "$(wc -c < "$wsc/Tarnex_info.txt") / 1048576" | bc -l)"
printf 'tarnex           %.3f s\n' "$run_s"
printf 'cat              %.3f s\n' "$cat_s"
printf 'ratio            %.2f (goal: at most 3)\n' "$(echo "$run_s / $cat_s" | bc -l)"
printf 'value array      %.1f MiB\n' "$array_mib"
if [ -n "$peak_kib" ]; then
  printf 'peak memory      %.1f MiB (%.1f MiB above the value array; goal: at most 16)\n' \
    "$(echo "$peak_kib / 1024" | bc -l)" "$(echo "$peak_kib / 1024 - $array_mib" | bc -l)"
fi
