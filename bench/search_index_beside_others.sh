#!/usr/bin/env bash
# usage: search_index_beside_others.sh BUILD OLD_STATION [schema|old]...
# The phone-book searches of this version's station (callerdb_search_watch in
# BUILD/bench, a Release build) on a file of QX4_CALLERS callers (100,000)
# while others use the file:
#   schema  another program creates and drops a table of its own every 30 s,
#           for 10 minutes (a file this version made);
#   old     a station of an earlier version (OLD_STATION: callerdb_station
#           built against it) beside this one for 5 minutes, on a file that
#           version made; this version's station joins it, first makes its
#           index (at most QX4_WARM_UP seconds, 180) and then times searches.
# Both by default. The logs and files stay in a folder under /tmp (printed).
set -euo pipefail
build=$1/bench
old=$2
shift 2
runs=("${@:-schema old}")
callers=${QX4_CALLERS:-100000}
# How long this version's station may take to make its index before the
# searches are timed all the same.
warm_up=${QX4_WARM_UP:-180}
folder=$(mktemp -d /tmp/qx4-beside-XXXXXX)
echo "files and logs in $folder"

# Runs the watch on file for seconds in the background; returns once it
# measures. Its log: $folder/$name.log.
start_watch() {
  local name=$1 file=$2 seconds=$3 most=${4:-600}
  "$build/callerdb_search_watch" "$file" "$seconds" "$most" >"$folder/$name.log" 2>&1 &
  watch_pid=$!
  until grep -q measuring "$folder/$name.log"; do
    kill -0 "$watch_pid" 2>/dev/null || { cat "$folder/$name.log"; return 1; }
    sleep 1
  done
  grep measuring "$folder/$name.log"
  echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
}

for run in ${runs[*]}; do
  case $run in
  schema)
    "$build/callerdb_station" make "$folder/schema.db" "$callers"
    start_watch schema "$folder/schema.db" 600
    "$build/callerdb_station" schema "$folder/schema.db" 600 30 || echo "the other program failed"
    wait "$watch_pid" || true
    echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
    tail -n 6 "$folder/schema.log"
    ;;
  old)
    # The earlier station works on the file when this one first opens it and
    # makes its index anew, as at a site where one station is updated.
    "$old" make "$folder/old.db" "$callers"
    "$old" run "$folder/old.db" $((warm_up + 300)) >"$folder/old-station.log" 2>&1 &
    old_pid=$!
    sleep 5
    start_watch old "$folder/old.db" 300 "$warm_up"
    wait "$watch_pid" || true
    kill "$old_pid" 2>/dev/null || true
    echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
    tail -n 6 "$folder/old.log"
    ;;
  *) echo "unknown run $run" >&2; exit 2 ;;
  esac
done
