#!/usr/bin/env bash
# Full-run benchmark: lakes x years of complete daily records in both station files (defaults 200
# lakes, 1971-2010). Generates the set-up once, then runs rounds that alternate the program (and,
# with BASELINE=path, a second binary) with the floor: cat reading the same inputs and writing as
# many bytes as the program writes (yearly files and log). Every run gets a fresh copy of the
# set-up, made before the timing starts and followed by a pause so that the copy's write-back is
# not charged to the run. Prints each round, then the median and range of wall time, CPU time and
# peak resident memory, and the ratio of the program to the floor of the same round.
#
# The floor writes its bytes into one file and never waits for the disk, while the run forces
# each yearly file and its directory entry to the disk before it names it. A second floor, the
# durable floor (bench/durable_floor.cpp, built with the benchmarks), reads the inputs the same
# way and writes every file the run writes with the run's sizes, the yearly files and report
# pictures through the program's own DurableFile (forced to the disk and put in place), the log
# plainly; the program's ratio to it is printed too. A third, the bytes floor, is the durable
# floor with nothing forced to the disk: the bytes read into one block kept and written. `cat`
# takes a fresh buffer for each input file, which on a machine where a fresh page is dear is most
# of the floor (bench/README.md, "What the floor pays").
#
#   bench/full_run.sh [path/to/tarnex] [lakes] [first year] [last year] [rounds]
#   BASELINE=path/to/other/tarnex   alternate a second binary and check that its files are the same
#   BASELINE_ENV='NAME=value ...'   run the baseline with these variables (BASELINE defaults to the
#                                   program then): BASELINE_ENV=TARNEX_THREADS=1 sets the
#                                   one-processor path against the default
#   SYMBOLS=B|none|mixed            the daily records' symbol field: B on every day (the default, as
#                                   the provider marks a winter), empty on every day, or every kind
#                                   in turn: ice in winter, spells of E, A, D and S, most days none
#   IDLE=seconds                    pause before each timed run (default 2)
#   BENCH_CPU=n                     run everything on processor n (taskset): on a virtual machine
#                                   whose processors differ in speed, the runs are then comparable
#   BENCH_KEEP=1                    keep the generated set-up for profiling (its template/)
#   BENCH_SETUP=dir                 take the set-up from dir (a kept template/) instead of making it
#   DURABLE_FLOOR=path              the durable floor's binary (default build/bench/tarnex_durable_floor;
#                                   left out when there is none)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/tarnex}
lakes=${2:-200}
first=${3:-1971}
last=${4:-2010}
rounds=${5:-5}
idle=${IDLE:-2}
symbols=${SYMBOLS:-B}
case $symbols in B|none|mixed) ;; *) echo "SYMBOLS is B, none or mixed, not $symbols" >&2; exit 1 ;; esac
[ -x "$bin" ] || { echo "no binary at $bin (build first: scripts/build)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }
durable=${DURABLE_FLOOR:-$here/build/bench/tarnex_durable_floor}
[ -x "$durable" ] || { echo "no durable floor at $durable (scripts/test builds it): left out"; durable=""; }
abs() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
bin=$(abs "$bin")
binaries=("$bin")
[ -n "${BASELINE_ENV:-}" ] && [ -z "${BASELINE:-}" ] && BASELINE=$bin
if [ -n "${BASELINE:-}" ]; then
  [ -x "$BASELINE" ] || { echo "no binary at $BASELINE" >&2; exit 1; }
  binaries+=("$(abs "$BASELINE")")
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarnex-bench-XXXXXX")
[ -n "${BENCH_KEEP:-}" ] && echo "keeping $tmp" || trap 'rm -rf "$tmp"' EXIT
template=$tmp/template
wsc_rel=resrl/WSC_data
mkdir -p "$template/$wsc_rel" "$template/level"

if [ -n "${BENCH_SETUP:-}" ]; then
  echo "set-up from $BENCH_SETUP"
  cp -r "$BENCH_SETUP/." "$template"
else
  echo "generating $lakes lakes x $first-$last in $tmp, symbols $symbols ..."
  awk -v lakes="$lakes" -v first="$first" -v last="$last" -v dir="$template/$wsc_rel" -v symbols="$symbols" 'BEGIN {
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
            sym = "B"
            if (symbols == "none") sym = ""
            if (symbols == "mixed") {
              sym = ""
              if (m <= 3 || m == 12) sym = "B"
              else if (d <= 5 && m % 3 == 1) sym = "E"
              else if (d == 15) sym = "A"
              else if (d == 20 && m == 8) sym = "D"
              else if (d == 25 && m == 6) sym = "S"
            }
            printf "%s,1,%04d/%02d/%02d,%.3f,%s\r\n", id, y, m, d, q, sym > daily
            printf "%s,%04d-%02d-%02d,%.3f\n", id, y, m, d, q + 1 > flow
          }
        }
      close(daily); close(flow)
    }
    close(rules)
  }'
fi
in_files=$(ls "$template/$wsc_rel"/*.csv | wc -l)
in_bytes=$(cat "$template/$wsc_rel"/*.csv | wc -c)
answers=$(printf 'n\n%s\n%s\n1\n' "$first" "$last")
years=$(( last - first + 1 ))

fresh_copy() {  # a new copy of the set-up at $1, written out before anything is timed
  rm -rf "$1"
  cp -r "$template" "$1"
  sync
  sleep "$idle"
}

now() { date +%s.%N; }
pin=()
[ -n "${BENCH_CPU:-}" ] && pin=(taskset -c "$BENCH_CPU")

# One run of binary $1 in a fresh copy at $2, with the variables $3: prints "wall user system
# peak_kib".
run_program() {
  fresh_copy "$2"
  local start end vars
  read -ra vars <<< "${3:-}"
  start=$(now)
  (cd "$2/$wsc_rel" && printf '%s\n' "$answers" |
    "${pin[@]}" /usr/bin/time -f '%U %S %M' -o "$2.rusage" env "${vars[@]}" "$1" > "$2.stdout")
  end=$(now)
  echo "$(echo "$end - $start" | bc -l) $(cat "$2.rusage")"
}

output_files() {  # the files a run writes under set-up $1
  ls "$1"/resrl/*0101_rel.tb0 "$1"/level/*0101_ill.pt2 "$1/$wsc_rel/Tarnex_info.txt" 2>/dev/null || true
}

# The floor in a fresh copy at $1: read every input, write out_bytes. Prints "wall".
run_floor() {
  fresh_copy "$1"
  head -c "$out_bytes" /dev/zero > "$tmp/payload"
  sync
  local start end
  start=$(now)
  "${pin[@]}" cat "$1/$wsc_rel"/*.csv > /dev/null
  "${pin[@]}" cat "$tmp/payload" > "$1/floor_out"
  end=$(now)
  rm -f "$tmp/payload"
  echo "$(echo "$end - $start" | bc -l)"
}

# Every file a run writes under set-up $1 (the report pictures too), with its size: "durable" for
# those the run forces to the disk, "plain" for the log.
durable_plan() {
  local f
  for f in "$1"/resrl/*0101_rel.tb0 "$1"/level/*0101_ill.pt2 "$1/$wsc_rel"/Tarnex_*.svg; do
    [ -e "$f" ] && echo "durable $(wc -c < "$f") ${f#"$1"/}"
  done
  echo "plain $(wc -c < "$1/$wsc_rel/Tarnex_info.txt") $wsc_rel/Tarnex_info.txt"
}

# The durable floor in a fresh copy at $1: read every input, write the run's files as it must
# (with $2 = plain: write them all plainly, the bytes floor). Prints "wall".
run_durable_floor() {
  fresh_copy "$1"
  local plan=$tmp/durable.plan f start end
  { for f in "$1/$wsc_rel"/*.csv; do echo "read $f"; done
    sed "s|^\([a-z]* [0-9]*\) |\1 $1/|" "$tmp/outputs.plan"; } > "$plan"
  [ "${2:-}" = plain ] && sed -i 's/^durable /plain /' "$plan"
  sync
  start=$(now)
  "${pin[@]}" "$durable" < "$plan"
  end=$(now)
  echo "$(echo "$end - $start" | bc -l)"
}

# Same files but for the creation-date line 9 of the yearly files.
same_outputs() {
  local a=$1 b=$2 f rel
  for f in $(output_files "$a"); do
    rel=${f#"$a"/}
    case $rel in
      *.tb0|*.pt2) cmp -s <(sed 9d "$f") <(sed 9d "$b/$rel") || { echo "differs: $rel"; return 1; } ;;
      *) cmp -s "$f" "$b/$rel" || { echo "differs: $rel"; return 1; } ;;
    esac
  done
}

declare -A wall user sys peak
floor=()
durable_floor=()
bytes_floor=()
out_bytes=0
# A round runs the program, the baseline and the floor, and the next round the same in the
# opposite order, so that a machine slowly getting faster or slower favours none of them.
for (( r = 1; r <= rounds; r++ )); do
  jobs=("${!binaries[@]}" floor)
  [ -n "$durable" ] && jobs+=(durable bytes)
  if [ $(( r % 2 )) -eq 0 ]; then
    reversed=()
    for (( j = ${#jobs[@]} - 1; j >= 0; j-- )); do reversed+=("${jobs[$j]}"); done
    jobs=("${reversed[@]}")
  fi
  for b in "${jobs[@]}"; do
    if [ "$b" = durable ]; then
      f=$(run_durable_floor "$tmp/durable")
      durable_floor+=("$f")
      printf 'round %d  durable   wall %.3f s\n' "$r" "$f"
      continue
    fi
    if [ "$b" = bytes ]; then
      f=$(run_durable_floor "$tmp/bytes" plain)
      bytes_floor+=("$f")
      printf 'round %d  bytes     wall %.3f s\n' "$r" "$f"
      continue
    fi
    if [ "$b" = floor ]; then
      f=$(run_floor "$tmp/floor")
      floor+=("$f")
      printf 'round %d  floor     wall %.3f s\n' "$r" "$f"
      continue
    fi
    read -r w u s m < <(run_program "${binaries[$b]}" "$tmp/run$b" "$([ "$b" -eq 1 ] && echo "${BASELINE_ENV:-}")")
    wall[$b]+="$w "; user[$b]+="$u "; sys[$b]+="$s "; peak[$b]+="$m "
    if [ "$r" -eq 1 ] && [ "$b" -eq 0 ]; then
      n=$(output_files "$tmp/run0" | wc -l)
      [ "$n" -eq $(( 2 * years + 1 )) ] || { echo "missing output files ($n)" >&2; exit 1; }
      out_bytes=$(cat $(output_files "$tmp/run0") | wc -c)
      log_bytes=$(wc -c < "$tmp/run0/$wsc_rel/Tarnex_info.txt")
      durable_plan "$tmp/run0" > "$tmp/outputs.plan"
    fi
    printf 'round %d  %-9s wall %.3f s  user %s s  system %s s  peak %.1f MiB\n' "$r" \
      "$([ "$b" -eq 0 ] && echo program || echo baseline)" "$w" "$u" "$s" "$(echo "$m / 1024" | bc -l)"
    if [ "$r" -eq 1 ] && [ "$b" -eq 1 ]; then
      same_outputs "$tmp/run0" "$tmp/run1" && echo "round 1: both binaries wrote the same files"
    fi
  done
done

# median and range of a list of numbers
stats() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END {
  m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
  printf "%.3f (%.3f-%.3f)", m, v[1], v[NR] }'; }

echo
printf 'set-up           %d lakes x %d years: %d input files, %.1f MiB\n' "$lakes" "$years" "$in_files" \
  "$(echo "$in_bytes / 1048576" | bc -l)"
printf 'outputs          %d files, %.1f MiB (log %.1f MiB)\n' $(( 2 * years + 1 )) \
  "$(echo "$out_bytes / 1048576" | bc -l)" "$(echo "$log_bytes / 1048576" | bc -l)"
printf 'floor            %s s  (median, range of %d rounds)\n' "$(echo "${floor[*]}" | stats)" "$rounds"
[ -n "$durable" ] && printf 'durable floor    %s s  (%d files forced to the disk)\n' \
  "$(echo "${durable_floor[*]}" | stats)" "$(grep -c '^durable' "$tmp/outputs.plan")"
[ -n "$durable" ] && printf 'bytes floor      %s s  (the same bytes, nothing forced to the disk)\n' \
  "$(echo "${bytes_floor[*]}" | stats)"
# "ratio to the <floor> median (range)" of the walls in ws to the floor's times given, round by round
ratio_line() {
  local name=$1 ratios="" r
  shift
  local times=("$@")
  for (( r = 0; r < rounds; r++ )); do ratios+="$(echo "${ws[$r]} / ${times[$r]}" | bc -l) "; done
  printf '%-16s ratio to the %s %s' "" "$name" "$(echo "$ratios" | stats)"
}
for b in "${!binaries[@]}"; do
  label=$([ "$b" -eq 0 ] && echo program || echo baseline)
  read -ra ws <<< "${wall[$b]}"
  printf '%-16s %s s wall, user %s s, system %s s\n' "$label" "$(echo "${wall[$b]}" | stats)" \
    "$(echo "${user[$b]}" | stats)" "$(echo "${sys[$b]}" | stats)"
  echo "$(ratio_line floor "${floor[@]}") (goal: at most 1.5)"
  if [ -n "$durable" ]; then
    ratio_line "durable floor" "${durable_floor[@]}"; echo
    ratio_line "bytes floor" "${bytes_floor[@]}"; echo
  fi
  printf '%-16s peak memory %s MiB (goal: at most 48)\n' "" \
    "$(for m in ${peak[$b]}; do echo "$m / 1024" | bc -l; done | tr '\n' ' ' | stats)"
done
