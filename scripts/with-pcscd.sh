#!/usr/bin/env bash
# Runs a command beside a private pcscd with one virtual reader, for the PC/SC tests and
# benchmarks:
#
#   scripts/with-pcscd.sh COMMAND [ARGS...]
#
# The command, pcscd and the reader's card live in a namespace of their own: a private
# network (loopback only) and a private /run/pcscd, so the system's pcscd, if one runs, is
# neither used nor disturbed, and nothing is reachable from outside this machine. The reader
# is "LockDesk Virtual PCD 00 00" (the vpcd driver of vsmartcard-vpcd, waiting for the card
# on port 35963, e.g. `lockcard pcsc-card` or VirtualPcscCard). pcscd is stopped when the
# command ends, however it ends. Exit status: the command's; 77 (and the reason on stderr)
# when this machine cannot provide the reader, so that ctest reports the test as skipped.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }

skip() { echo "PC/SC tests skipped: $*" >&2; exit 77; }

driver=""
for d in /usr/lib/pcsc/drivers/serial/libifdvpcd.so /usr/lib/pcsc/drivers/serial/libifdvpcd.so.0.8; do
  [ -e "$d" ] && { driver=$d; break; }
done
command -v pcscd >/dev/null || skip "pcscd is not installed (Debian package pcscd; make test installs it)"
[ -n "$driver" ] || skip "the vpcd reader driver is not installed (Debian package vsmartcard-vpcd)"
command -v unshare >/dev/null || skip "unshare (util-linux) is missing"
command -v ip >/dev/null || skip "ip (iproute2) is missing"

if [ "${LOCKDESK_PCSC_INSIDE:-}" != 1 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    ns=(unshare --net --mount --propagation private)
  else
    ns=(unshare --user --map-root-user --net --mount --propagation private)
  fi
  "${ns[@]}" true 2>/dev/null || skip "a private network and mount namespace is refused here (${ns[*]})"
  LOCKDESK_PCSC_INSIDE=1 exec "${ns[@]}" bash "$0" "$@"
fi

# --- inside the namespace ---
work=$(mktemp -d)
trap 'kill "$pcscd_pid" 2>/dev/null || true; wait "$pcscd_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
ip link set lo up
mkdir -p /run/pcscd "$work/run" "$work/conf"
mount --bind "$work/run" /run/pcscd
cat >"$work/conf/lockdesk-vpcd" <<CONF
FRIENDLYNAME "LockDesk Virtual PCD"
DEVICENAME   /dev/null:0x8C7B
LIBPATH      $driver
CHANNELID    0x8C7B
CONF
# pcscd watches descriptors with select(): keep them low, and hand it none of ours.
(
  for fd in /proc/$BASHPID/fd/*; do
    fd=${fd##*/}
    if [ "$fd" -gt 2 ]; then eval "exec $fd>&-" 2>/dev/null || true; fi
  done
  ulimit -n 1024
  exec pcscd --foreground --config "$work/conf"
) >"$work/pcscd.log" 2>&1 </dev/null &
pcscd_pid=$!
for _ in $(seq 100); do
  [ -S /run/pcscd/pcscd.comm ] && break
  kill -0 "$pcscd_pid" 2>/dev/null || break
  sleep 0.05
done
[ -S /run/pcscd/pcscd.comm ] || skip "pcscd did not start: $(tail -n 3 "$work/pcscd.log" | tr '\n' ' ')"
export PCSCLITE_CSOCK_NAME=/run/pcscd/pcscd.comm
export LOCKDESK_PCSC_READER="LockDesk Virtual PCD 00 00"
export LOCKDESK_VPCD_PORT=35963
set +e
"$@"
rc=$?
set -e
exit $rc
