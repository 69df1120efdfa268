#!/usr/bin/env bash
# Runs the whole suite: a throwaway PostgreSQL server of our own (own folder and port,
# stopped whatever happens), then ctest. Exits non-zero on any failure.
set -euo pipefail
build="${1:-build}"
shift || true   # further arguments go to ctest (e.g. -R guest)
pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
work=$(mktemp -d /tmp/lockdesk-pg.XXXXXX)
chmod 755 "$work"
port=$(( 20000 + RANDOM % 20000 ))
as_pg() { if [ "$(id -u)" -eq 0 ]; then (cd / && runuser -u postgres -- "$@"); else "$@"; fi; }
if [ "$(id -u)" -eq 0 ]; then chown postgres "$work"; fi

cleanup() {
  as_pg "$pgbin/pg_ctl" -D "$work/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

as_pg "$pgbin/initdb" -D "$work/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >"$work/initdb.log" 2>&1 \
  || { cat "$work/initdb.log"; exit 1; }
as_pg "$pgbin/pg_ctl" -D "$work/data" -l "$work/server.log" -w \
  -o "-p $port -k $work -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
  start >/dev/null || { cat "$work/server.log"; exit 1; }

export LOCKDESK_TEST_PG="127.0.0.1:$port"
export QT_QPA_PLATFORM=offscreen
echo "PostgreSQL for tests on 127.0.0.1:$port"
cd "$build"
ctest --output-on-failure -j "${LOCKDESK_TEST_JOBS:-$(nproc)}" --timeout 600 "$@"
