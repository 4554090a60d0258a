# Sourced by the benchmark launchers with the build dir as $1: finds the program, starts a
# private Xvfb (1920x1080) on a free display (ended on exit) and sets node_flags; the caller then
# runs node under dbus-run-session, as e2e/run does.
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
build_dir=${1:-${BUILD_DIR:-build}}
export LUMIFRAME_EXE=${LUMIFRAME_EXE:-$PWD/$build_dir/app/lumiframe}
export LUMIFRAME_E2E_ARTIFACTS=${LUMIFRAME_E2E_ARTIFACTS:-$PWD/$build_dir/e2e-artifacts}
[ -x "$LUMIFRAME_EXE" ] || { echo "bench: no program at $LUMIFRAME_EXE (build first)" >&2; exit 2; }
mkdir -p "$LUMIFRAME_E2E_ARTIFACTS"

display=
for n in $(seq 90 190); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "bench: no free X display number" >&2; exit 2; }

Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >"$LUMIFRAME_E2E_ARTIFACTS/bench-xvfb.log" 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "bench: Xvfb did not start" >&2; exit 2; }
  sleep 0.05
done
export DISPLAY=":$display"

# Node 20 has WebSocket behind a flag.
node_flags=()
node -e 'process.exit(typeof WebSocket === "function" ? 0 : 1)' ||
  node_flags=(--experimental-websocket --disable-warning=ExperimentalWarning)
