#!/usr/bin/env bash
# The import against sqlite3's own export of the same rows. Generates HYDAT-shaped databases of
# STATIONS stations (default 1,000): DLY_FLOWS for YEARS years (default 60), once without an index
# and once with an index on STATION_NUMBER, and for half the years for the memory comparison;
# then imports LAKES of the stations (default 200, every fifth; --replace, so every round writes,
# forces to the disk and puts in place the same files, as shipped) and runs, side by side in each
# round, the command a modeller would otherwise write:
#   sqlite3 -csv DB "SELECT * FROM DLY_FLOWS WHERE STATION_NUMBER IN (...) ORDER BY STATION_NUMBER,
#   YEAR, MONTH" > file
# Warm cache: each command runs once before the rounds. Prints each round's wall times, then the
# median (and range) of each and their ratio, and the peak resident memory of the import at
# YEARS and YEARS/2 years.
#
#   bench/import_hydat.sh [path/to/tarnex] [rounds]
#   BENCH_DIR=dir   where the databases are made and kept between runs (default
#                   ${TMPDIR:-/tmp}/tarnex-bench-import); remove it to make them anew
#   STATIONS, YEARS, LAKES   the sizes above
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/tarnex}
rounds=${2:-5}
stations=${STATIONS:-1000}
years=${YEARS:-60}
lakes=${LAKES:-200}
dir=${BENCH_DIR:-${TMPDIR:-/tmp}/tarnex-bench-import}
[ -x "$bin" ] || { echo "no binary at $bin (build first: scripts/build)" >&2; exit 1; }
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")
command -v sqlite3 >/dev/null || { echo "needs sqlite3 (Debian package sqlite3)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }
mkdir -p "$dir"

# A database of HYDAT's DLY_FLOWS shape, one row per station, year and month, by station: values
# with three decimals (about 2 % NULL, some with a symbol), NULL past the month's last day.
make_database() {
  local db=$1 first=$(( 2021 - $2 )) flows="" columns="" d
  [ -f "$db" ] && return
  echo "making $db ($stations stations x $2 years)" >&2
  for d in $(seq 1 31); do
    columns+=", FLOW$d REAL, FLOW_SYMBOL$d TEXT"
    flows+=", CASE WHEN $d <= nd AND abs(random()) % 50 > 0 THEN round(abs(random()) % 2000000 / 1000.0, 3) END"
    flows+=", CASE WHEN $d <= nd AND abs(random()) % 10 = 0 THEN 'B' END"
  done
  sqlite3 "$db.part" <<SQL
CREATE TABLE DLY_FLOWS (STATION_NUMBER TEXT, YEAR INTEGER, MONTH INTEGER, FULL_MONTH INTEGER, NO_DAYS INTEGER,
  MONTHLY_MEAN REAL, MONTHLY_TOTAL REAL, FIRST_DAY_MIN INTEGER, MIN REAL, FIRST_DAY_MAX INTEGER, MAX REAL $columns);
CREATE TABLE STATIONS (STATION_NUMBER TEXT, STATION_NAME TEXT, LATITUDE REAL, LONGITUDE REAL);
CREATE TABLE VERSION (Version TEXT, Date TEXT);
INSERT INTO VERSION VALUES ('1.0', '2024-01-01 00:00:00');
WITH RECURSIVE s(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM s WHERE n < $stations - 1)
INSERT INTO STATIONS SELECT printf('%02dBE%03d', n / 1000 + 1, n % 1000), 'STATION ' || n, 49 + n % 10 * 0.1,
  -120 + n % 100 * 0.1 FROM s;
WITH RECURSIVE s(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM s WHERE n < $stations - 1),
  y(v) AS (SELECT $first UNION ALL SELECT v + 1 FROM y WHERE v < 2020),
  m(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM m WHERE v < 12),
  rows(station, year, month, nd) AS (SELECT printf('%02dBE%03d', n / 1000 + 1, n % 1000), y.v, m.v,
    CASE WHEN m.v = 2 THEN CASE WHEN y.v % 4 = 0 AND (y.v % 100 <> 0 OR y.v % 400 = 0) THEN 29 ELSE 28 END
         WHEN m.v IN (4, 6, 9, 11) THEN 30 ELSE 31 END FROM s, y, m ORDER BY 1, 2, 3)
INSERT INTO DLY_FLOWS SELECT station, year, month, 1, nd, NULL, NULL, NULL, NULL, NULL, NULL $flows FROM rows;
SQL
  mv "$db.part" "$db"
}

half=$(( years / 2 ))
plain=$dir/hydat_${stations}x${years}.sqlite3
indexed=$dir/hydat_${stations}x${years}_indexed.sqlite3
short=$dir/hydat_${stations}x${half}.sqlite3
make_database "$plain" "$years"
make_database "$short" "$half"
if [ ! -f "$indexed" ]; then
  cp "$plain" "$indexed.part"
  sqlite3 "$indexed.part" "CREATE INDEX flows_station ON DLY_FLOWS (STATION_NUMBER);"
  mv "$indexed.part" "$indexed"
fi

# The set-up: every fifth station in the rules table, at its location in STATIONS.
wsc=$dir/setup/resrl/WSC_data
rm -rf "$dir/setup"
mkdir -p "$wsc"
in_list=""
{
  echo "LONG,LAT,STA_NO,ID,C1,C2,C3,C4,C5,ELEV,DATUM,DEPTH"
  for ((k = 0; k < lakes; k++)); do
    n=$(( k * stations / lakes ))
    id=$(printf '%02dBE%03d' $(( n / 1000 + 1 )) $(( n % 1000 )))
    in_list+="${in_list:+,}'$id'"
    echo "$(awk "BEGIN { printf \"%.1f,%.1f\", -120 + $n % 100 * 0.1, 49 + $n % 10 * 0.1 }"),$k,$id,1,1,0,0,0,1,1,1"
  done
} >"$wsc/lake_rules.csv"
query="SELECT * FROM DLY_FLOWS WHERE STATION_NUMBER IN ($in_list) ORDER BY STATION_NUMBER, YEAR, MONTH"

now() { date +%s%N; }
import() { (cd "$wsc" && "$bin" import --replace "$1" >/dev/null); }
export_csv() { sqlite3 -csv "$1" "$query" >"$dir/export.csv"; }
ms() { echo $(( ($2 - $1) / 1000000 )); }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
range() { printf '%s\n' "$@" | sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print lo "-" hi }'; }

for db in "$plain" "$indexed"; do
  echo "== $(basename "$db"): $lakes stations imported, $rounds rounds (ms)"
  import "$db"
  export_csv "$db"
  mine=() theirs=()
  for ((r = 1; r <= rounds; r++)); do
    t0=$(now); import "$db"; t1=$(now); export_csv "$db"; t2=$(now)
    mine+=("$(ms "$t0" "$t1")") theirs+=("$(ms "$t1" "$t2")")
    echo "round $r: tarnex import ${mine[-1]}, sqlite3 -csv ${theirs[-1]}"
  done
  m=$(median "${mine[@]}") t=$(median "${theirs[@]}")
  echo "median: tarnex import $m ($(range "${mine[@]}")), sqlite3 -csv $t ($(range "${theirs[@]}")), ratio $(awk "BEGIN { printf \"%.2f\", $m / $t }")"
  echo "output: $(du -sb "$wsc" | cut -f1) bytes of station files, $(stat -c %s "$dir/export.csv") bytes of CSV"
done

echo "== peak resident memory of the import (KiB)"
for db in "$short" "$plain" "$indexed"; do
  # Files made anew: --replace refuses to replace the 60 years' files with 30 years.
  rm -f "$wsc"/*_Daily_Flow_ts.csv
  peak=$( (cd "$wsc" && /usr/bin/time -f %M "$bin" import --replace "$db" 2>&1 >/dev/null) | tail -n 1)
  echo "$(basename "$db"): $peak"
done
