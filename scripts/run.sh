#!/usr/bin/env bash
# Sets up the machine, builds the program and the maker's server, writes the demo site once,
# starts the server on a loopback port and the program against it; stops the server when the
# program's window closes.
#
# The port is fixed when the build is configured: the CMake cache variable VEXLUNE_RUN_PORT
# (default 28080; VEXLUNE_RUN_PORT=N in the environment sets it). The site, board included,
# lives in VEXLUNE_SITE (default build/site) and is kept between runs.
#
# With no display (no DISPLAY) the program runs on a private Xvfb instead: once the main window
# has settled it saves a screenshot (the request page the program opens on), opens the "百度云"
# tab and saves a screenshot of the loaded catalog, says where they are and closes the program.
#
# VEXLUNE_MAKER_URL, VEXLUNE_BLOG_URL, VEXLUNE_NOTICE_POST and VEXLUNE_SEARCH_URL in the
# environment point the program elsewhere instead of the local server.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)
bash scripts/setup.sh
# On a bare machine GTK's accessibility bridge needs a session bus to start the accessibility
# bus from: the whole run goes inside one.
if [[ -z "${DISPLAY:-}" && -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]]; then
  exec dbus-run-session -- bash "$0" "$@"
fi

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXLUNE_TESTS=OFF \
  ${VEXLUNE_RUN_PORT:+-DVEXLUNE_RUN_PORT=$VEXLUNE_RUN_PORT} >/dev/null
port=$(sed -n 's/^VEXLUNE_RUN_PORT:STRING=//p' "$build/CMakeCache.txt")
local_url=http://127.0.0.1:$port
endpoints=(
  "-DVEXLUNE_MAKER_URL=${VEXLUNE_MAKER_URL:-$local_url}"
  "-DVEXLUNE_BLOG_URL=${VEXLUNE_BLOG_URL:-$local_url}"
  "-DVEXLUNE_SEARCH_URL=${VEXLUNE_SEARCH_URL:-$local_url}"
)
[[ -n "${VEXLUNE_NOTICE_POST:-}" ]] && endpoints+=("-DVEXLUNE_NOTICE_POST=$VEXLUNE_NOTICE_POST")
cmake -S . -B "$build" "${endpoints[@]}" >/dev/null
cmake --build "$build" -j2 --target vexlune vexlune_xwindow vexlune-server
program=$build/program/vexlune
xwindow=$build/platform/wx/vexlune_xwindow
server=$build/server/vexlune-server

# The demo site, written once; written again (board kept) only when the port has changed,
# because the posters' and the advertisements' addresses name it.
site=${VEXLUNE_SITE:-build/site}
if [[ ! -f "$site/vexlune.db" || "$(cat "$site/.base-url" 2>/dev/null)" != "$local_url" ]]; then
  mkdir -p "$(dirname "$site")"
  "$server" demo "$site" --base-url "$local_url"
  echo "$local_url" >"$site/.base-url"
fi

server_log=$(mktemp)
server_pid=
xvfb=
program_pid=
number_file=
cleanup() {
  [[ -n "$program_pid" ]] && kill "$program_pid" 2>/dev/null || true
  if [[ -n "$server_pid" ]]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null || true
  rm -f "$server_log" ${number_file:+"$number_file"}
}
trap cleanup EXIT

# Every connection is a descriptor: the server takes as many as the hard limit allows.
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
"$server" serve "$site" --listen "127.0.0.1:$port" >"$server_log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
  grep -q "serving" "$server_log" && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q "serving" "$server_log"; then
  server_pid=
  if grep -q "in use" "$server_log"; then
    echo "run.sh: port $port on 127.0.0.1 is taken by another program." >&2
    echo "run.sh: stop it, or pick another port: VEXLUNE_RUN_PORT=28090 bash scripts/run.sh" >&2
  else
    cat "$server_log" >&2
    echo "run.sh: the server did not start" >&2
  fi
  exit 1
fi
echo "the maker's server serves $site on $local_url"

if [[ -n "${DISPLAY:-}" ]]; then
  status=0
  "$program" || status=$?
  exit "$status"
fi

# No display: a private X server. Xvfb picks a free display number and writes it to fd 3.
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
  [[ -s "$number_file" ]] && break
  sleep 0.1
done
[[ -s "$number_file" ]] || { echo "run.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$number_file")"

"$program" &
program_pid=$!
title="Vexlune资源器[最新最全的电影资源] v 3.0"
window=""
for _ in $(seq 60); do
  # An update offer comes before the main window; the screenshot is of the main window.
  if prompt=$("$xwindow" wait "更新提示" 0 2>/dev/null); then
    "$xwindow" close "${prompt%% *}"
  fi
  if found=$("$xwindow" wait "$title" 1); then
    window=$found
    break
  fi
  kill -0 "$program_pid" 2>/dev/null || break
done
[[ -n "$window" ]] || { echo "run.sh: the main window did not appear" >&2; exit 1; }
read -r id left top width height <<<"$window"

# Settled: two grabs a second apart show the same pixels, or 20 seconds have passed.
grab() { import -window root -crop "${width}x${height}+${left}+${top}" rgb:- | md5sum; }
settle() {
  local previous current
  previous=$(grab)
  for _ in $(seq 20); do
    sleep 1
    current=$(grab)
    [[ "$current" == "$previous" ]] && return
    previous=$current
  done
}
shoot() {
  local shot=$PWD/build/screenshots/$1
  import -window root -crop "${width}x${height}+${left}+${top}" "$shot"
  echo "screenshot of $2: $shot"
}
mkdir -p build/screenshots
settle
shoot main-window.png "the main window on the request page"

# The first tab's header sits at the top left of the tab control (at 0, 8 in the window).
xdotool mousemove $((left + 24)) $((top + 18)) click 1
sleep 1
settle
shoot catalog-page.png "the loaded Baidu catalog"

"$xwindow" close "$id"
status=0
for _ in $(seq 100); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$program_pid" 2>/dev/null; then
  echo "run.sh: the program did not close; stopping it" >&2
  status=1
else
  wait "$program_pid" || status=$?
  program_pid=
  echo "the program closed with status $status"
fi
echo "run.sh took $(($(date +%s) - started)) seconds"
exit "$status"
