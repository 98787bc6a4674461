#!/usr/bin/env bash
# A throw-away PostgreSQL server for the tests of the caller database's server
# back end: its folder lies in /tmp, it listens only on a socket in that folder,
# and it runs as an ordinary user (nobody) when the tests run as root.
#
# Usage: pg_server.sh start|stop|halt|resume <state file>
#   start   makes the server and the database "qx4"; the state file names the
#           folder, whose file "connection" holds the ODBC connection string
#   halt    stops the server, keeping its data; resume starts it again
#   stop    stops the server and removes its folder and the state file
set -euo pipefail
action="${1:?usage: pg_server.sh start|stop|halt|resume <state file>}"
state="${2:?usage: pg_server.sh start|stop|halt|resume <state file>}"
port=5432

bindir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
[ -x "$bindir/initdb" ] || { echo "pg_server.sh: PostgreSQL server programs not found (package postgresql)"; exit 1; }

as_server() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups env -i PATH=/usr/bin:/bin "$@"
  else
    "$@"
  fi
}

server_ctl() { as_server "$bindir/pg_ctl" -D "$folder/data" -l "$folder/log" -w -t 60 "$@"; }

start_server() {
  server_ctl -o "-k $folder/sock -c listen_addresses= -p $port -c fsync=off" start >/dev/null
}

case "$action" in
start)
  [ ! -f "$state" ] || "$0" stop "$state" || true
  driver="$(ls /usr/lib/*/odbc/psqlodbcw.so 2>/dev/null | head -n 1)"
  [ -n "$driver" ] || { echo "pg_server.sh: psqlODBC driver not found (package odbc-postgresql)"; exit 1; }
  folder="$(mktemp -d /tmp/qx4-pg.XXXXXX)"
  chmod 755 "$folder"
  mkdir "$folder/sock"
  [ "$(id -u)" -ne 0 ] || chown nobody:nogroup "$folder" "$folder/sock"
  as_server "$bindir/initdb" -D "$folder/data" -U qx4 -A trust -E UTF8 --locale=C --no-sync >"$folder/initdb.log"
  start_server
  as_server "$bindir/createdb" -h "$folder/sock" -p "$port" -U qx4 qx4
  echo "Driver=$driver;Servername=$folder/sock;Port=$port" >"$folder/connection"
  echo "$folder" >"$state"
  ;;
halt)
  folder="$(cat "$state")"
  server_ctl -m fast stop >/dev/null
  ;;
resume)
  folder="$(cat "$state")"
  start_server
  ;;
stop)
  [ -f "$state" ] || exit 0
  folder="$(cat "$state")"
  server_ctl -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$folder" "$state"
  ;;
*)
  echo "pg_server.sh: unknown action $action"
  exit 2
  ;;
esac
