#!/usr/bin/env bash
# tarnex stations on an archive of the full archive's size. Generates a HYDAT-shaped database of
# STATIONS stations (default 7,900, about as many as the archive lists): STATIONS with every
# column of the archive's (names in upper and mixed case, with accents), STN_DATA_RANGE (flows,
# levels and sediment rows), STN_REGULATION, and daily tables of YEARS years of every station
# (default 2), which the search must not read. Then, round after round, times the real binary:
#   every station as a table, every station as CSV, --name with an accent, --province with
#   --near, four identifiers, and --add of two stations to a rules table of 200 rows (a fresh
#   copy each round; the archive read, the table read and written durably).
# Warm cache: each command runs once before the rounds. Prints each round's wall times, then
# each command's median and range, and its peak resident memory.
#
#   bench/stations_search.sh [path/to/tarnex] [rounds]
#   BENCH_DIR=dir    where the database is made and kept between runs (default
#                    ${TMPDIR:-/tmp}/tarnex-bench-stations); remove it to make it anew
#   STATIONS, YEARS  the sizes above
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/tarnex}
rounds=${2:-10}
stations=${STATIONS:-7900}
years=${YEARS:-2}
dir=${BENCH_DIR:-${TMPDIR:-/tmp}/tarnex-bench-stations}
[ -x "$bin" ] || { echo "no binary at $bin (build first: scripts/build)" >&2; exit 1; }
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")
command -v sqlite3 >/dev/null || { echo "needs sqlite3 (Debian package sqlite3)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }
mkdir -p "$dir"
db=$dir/hydat_${stations}_stations_${years}_years.sqlite3

# Station n: an identifier of the archive's form (two digits, two letters, three digits), a
# name from a few patterns, a province, a place spread over Canada.
if [ ! -f "$db" ]; then
  echo "making $db ($stations stations, $years years of daily tables)" >&2
  flows="" levels=""
  for d in $(seq 1 31); do
    flows+=", FLOW$d REAL, FLOW_SYMBOL$d TEXT"
    levels+=", LEVEL$d REAL, LEVEL_SYMBOL$d TEXT"
  done
  values=""
  for d in $(seq 1 28); do values+=", round(abs(random()) % 100000 / 100.0, 2), NULL"; done
  sqlite3 "$db.part" <<SQL
CREATE TABLE STATIONS (STATION_NUMBER TEXT, STATION_NAME TEXT, PROV_TERR_STATE_LOC TEXT, REGIONAL_OFFICE_ID TEXT,
  HYD_STATUS TEXT, SED_STATUS TEXT, LATITUDE REAL, LONGITUDE REAL, DRAINAGE_AREA_GROSS REAL,
  DRAINAGE_AREA_EFFECT REAL, RHBN INTEGER, REAL_TIME INTEGER, CONTRIBUTOR_ID INTEGER, OPERATOR_ID INTEGER,
  DATUM_ID INTEGER);
CREATE TABLE STN_DATA_RANGE (STATION_NUMBER TEXT, DATA_TYPE TEXT, SED_DATA_TYPE TEXT, YEAR_FROM INTEGER,
  YEAR_TO INTEGER, RECORD_LENGTH INTEGER);
CREATE TABLE STN_REGULATION (STATION_NUMBER TEXT, YEAR_FROM INTEGER, YEAR_TO INTEGER, REGULATED INTEGER);
CREATE TABLE DLY_FLOWS (STATION_NUMBER TEXT, YEAR INTEGER, MONTH INTEGER, FULL_MONTH INTEGER, NO_DAYS INTEGER,
  MONTHLY_MEAN REAL, MONTHLY_TOTAL REAL, FIRST_DAY_MIN INTEGER, MIN REAL, FIRST_DAY_MAX INTEGER, MAX REAL $flows);
CREATE TABLE DLY_LEVELS (STATION_NUMBER TEXT, YEAR INTEGER, MONTH INTEGER, PRECISION_CODE INTEGER,
  FULL_MONTH INTEGER, NO_DAYS INTEGER, MONTHLY_MEAN REAL, MONTHLY_TOTAL REAL, FIRST_DAY_MIN INTEGER, MIN REAL,
  FIRST_DAY_MAX INTEGER, MAX REAL $levels);
CREATE TABLE VERSION (Version TEXT, Date TEXT);
INSERT INTO VERSION VALUES ('1.0', '2024-01-01 00:00:00');
CREATE TEMP TABLE n(v);
WITH RECURSIVE s(v) AS (SELECT 0 UNION ALL SELECT v + 1 FROM s WHERE v < $stations - 1) INSERT INTO n SELECT v FROM s;
CREATE TEMP VIEW id(v, id) AS SELECT v, printf('%02d%s%s%03d', 1 + v / 1000 % 12, char(65 + v / 100 % 10),
  char(65 + v / 10 % 26), v % 1000) FROM n;
INSERT INTO STATIONS SELECT id,
  CASE v % 5 WHEN 0 THEN 'RIVIÈRE ' || char(65 + v % 26) || 'OUGE PRÈS DE SAINT-' || v
             WHEN 1 THEN 'LAC ÎLE-À-LA-CROSSE ' || v WHEN 2 THEN 'Rivière du Lièvre à Notre-Dame ' || v
             WHEN 3 THEN 'CREEK NEAR THE MOUTH ' || v ELSE 'RED RIVER AT EMERSON ' || v END,
  substr('ABBCMBNBNLNSNTNUONPEQCSKYT', 1 + 2 * (v % 13), 2), '1', CASE WHEN v % 3 = 0 THEN 'D' ELSE 'A' END, NULL,
  42 + (v * 7919 % 10000) / 400.0, -141 + (v * 104729 % 10000) / 112.0,
  CASE WHEN v % 4 = 0 THEN NULL ELSE v * 13 % 100000 + 0.5 END, NULL, 0, 1, 647, 647, 10 FROM id;
INSERT INTO STN_DATA_RANGE SELECT id, 'Q', 'NA', 1900 + v % 100, 2020, 120 - v % 100 FROM id WHERE v % 4 <> 3;
INSERT INTO STN_DATA_RANGE SELECT id, 'H', 'NA', 1950 + v % 50, 2021, 71 - v % 50 FROM id WHERE v % 2 = 0;
INSERT INTO STN_DATA_RANGE SELECT id, 'S', 'NA', 1970, 1980, 11 FROM id WHERE v % 10 = 0;
INSERT INTO STN_REGULATION SELECT id, NULL, NULL, v % 2 FROM id WHERE v % 7 <> 0;
WITH RECURSIVE y(v) AS (SELECT 2021 - $years UNION ALL SELECT v + 1 FROM y WHERE v < 2020),
  m(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM m WHERE v < 12)
INSERT INTO DLY_FLOWS (STATION_NUMBER, YEAR, MONTH, FULL_MONTH, NO_DAYS, MONTHLY_MEAN, MONTHLY_TOTAL,
  FIRST_DAY_MIN, MIN, FIRST_DAY_MAX, MAX $(for d in $(seq 1 28); do printf ', FLOW%d, FLOW_SYMBOL%d' "$d" "$d"; done))
  SELECT id.id, y.v, m.v, 1, 28, NULL, NULL, NULL, NULL, NULL, NULL $values FROM id, y, m ORDER BY 1, 2, 3;
INSERT INTO DLY_LEVELS (STATION_NUMBER, YEAR, MONTH, NO_DAYS, LEVEL1) SELECT STATION_NUMBER, YEAR, MONTH, NO_DAYS,
  FLOW1 FROM DLY_FLOWS;
SQL
  mv "$db.part" "$db"
fi
echo "archive: $(stat -c %s "$db") bytes, $(sqlite3 "$db" 'SELECT count(*) FROM STATIONS') stations"

# A rules table of 200 rows of other stations, to add two to.
table=$dir/lake_rules_200.csv
{
  echo "LONG,LAT,STA_NO,ID,COEFF1,COEFF2,COEFF3,COEFF4,COEFF5,INIT_ELEV,DATUM,DEPTH"
  sqlite3 -csv "$db" "SELECT printf('%.4f', LONGITUDE), printf('%.4f', LATITUDE), rowid, STATION_NUMBER, 1, 1, 0, 0,
    0, 300, 290, 5 FROM STATIONS WHERE rowid % 20 = 0 LIMIT 200" | tr -d '\r'
} >"$table"
added=$(sqlite3 "$db" "SELECT STATION_NUMBER FROM STATIONS WHERE rowid IN (7, 4001) ORDER BY rowid" | tr '\n' ' ')
work=$dir/setup
mkdir -p "$work"

now() { date +%s%N; }
ms() { awk "BEGIN { printf \"%.1f\", ($2 - $1) / 1000000 }"; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
range() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print lo "-" hi }'; }

names=(table csv name near ids add)
# The command's arguments after "stations"; --add works in a fresh copy of the table.
args_of() {
  case $1 in
    table) args=("$db") ;;
    csv) args=("$db" --csv) ;;
    name) args=("$db" --name "riviere lievre") ;;
    near) args=("$db" --province MB --near 50,-97 --km 300) ;;
    ids) args=("$db" 01AA000 05BC123 08FF555 12JZ999) ;;
    # shellcheck disable=SC2206
    add) args=("$db" --add $added); cp "$table" "$work/lake_rules.csv" ;;
  esac
}
run() { args_of "$1"; (cd "$work" && "$bin" stations "${args[@]}" >/dev/null 2>&1); }

declare -A times
for c in "${names[@]}"; do run "$c"; done
for ((r = 1; r <= rounds; r++)); do
  line="round $r:"
  for c in "${names[@]}"; do
    args_of "$c"
    t0=$(now); (cd "$work" && "$bin" stations "${args[@]}" >/dev/null 2>&1); t1=$(now)
    t=$(ms "$t0" "$t1")
    times[$c]+="$t "
    line+=" $c $t"
  done
  echo "$line"
done
echo "== $stations stations, $rounds rounds: median (range) in ms, peak resident memory"
for c in "${names[@]}"; do
  args_of "$c"
  peak=$( (cd "$work" && /usr/bin/time -f %M "$bin" stations "${args[@]}" 2>&1 >/dev/null) | tail -n 1)
  # shellcheck disable=SC2086
  echo "$c: $(median ${times[$c]}) ($(range ${times[$c]})), $peak KiB"
done
echo "lines: table $("$bin" stations "$db" | wc -l), --name $("$bin" stations "$db" --name "riviere lievre" | wc -l)," \
  "--near $("$bin" stations "$db" --province MB --near 50,-97 --km 300 | wc -l); the table after --add" \
  "$(wc -l <"$work/lake_rules.csv") lines"
