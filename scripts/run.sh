#!/usr/bin/env bash
# Starts LockDesk on the embedded database in the default home folder.
# Without a display it serves the program on a VNC port bound to this machine only.
set -euo pipefail
exe="$1"; shift || true
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$exe" "$@"
fi
port="${LOCKDESK_VNC_PORT:-5900}"
echo "No display found: LockDesk is served to VNC viewers on this machine only."
echo "Connect a VNC viewer to 127.0.0.1:${port} (for example: vncviewer 127.0.0.1:${port})."
echo "Stop it with Ctrl+C."
# Qt's own vnc platform listens on every interface, so the program runs on a private
# virtual display and x11vnc serves it on the loopback address only.
disp=":$(( (RANDOM % 400) + 100 ))"
Xvfb "$disp" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb $wm $vnc 2>/dev/null || true' EXIT
wm=""; vnc=""
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${disp#:}" ] && break; sleep 0.1; done
# A window manager gives every window its title bar (titles carry results such as
# "发行客人卡[0101]成功！") and lets windows be moved and maximised, as on a desktop.
DISPLAY="$disp" openbox --sm-disable >/dev/null 2>&1 &
wm=$!
x11vnc -display "$disp" -localhost -rfbport "$port" -forever -nopw -quiet >/dev/null 2>&1 &
vnc=$!
DISPLAY="$disp" "$exe" "$@"
