#!/usr/bin/env bash
# The program's sound player under a real audio server: a PulseAudio daemon of
# the test's own with a null sink, in a private runtime folder. It records the
# sink's monitor while the player plays, and finds the sound's samples there.
# Then, with no server to reach, the player stays silent and says so once.
# Usage: pulse_sink_test.sh SOUND_PROBE
set -euo pipefail
probe=$1
rt=$(mktemp -d "${TMPDIR:-/tmp}/brelvane-pulse.XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$rt"
}
trap cleanup EXIT

export HOME=$rt XDG_RUNTIME_DIR=$rt XDG_CONFIG_HOME=$rt PULSE_RUNTIME_PATH=$rt/pulse
unset DISPLAY DBUS_SESSION_BUS_ADDRESS
# Only our server, never one the client would start on its own.
mkdir -p "$rt/pulse"
echo "autospawn = no" > "$rt/client.conf"
export PULSE_CLIENTCONFIG=$rt/client.conf

cat > "$rt/default.pa" <<PA
load-module module-null-sink sink_name=brelvane_null rate=44100 channels=2
load-module module-native-protocol-unix auth-anonymous=1 socket=$rt/native
set-default-sink brelvane_null
PA
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
  --log-target=stderr -F "$rt/default.pa" 2> "$rt/server.log" &
pids+=($!)
export PULSE_SERVER=unix:$rt/native

started=0
for _ in $(seq 1 100); do
  if pactl info > /dev/null 2>&1; then started=1; break; fi
  sleep 0.1
done
if [ "$started" != 1 ]; then
  echo "SKIP: PulseAudio does not start here:"
  cat "$rt/server.log"
  exit 77
fi

# The monitor's samples, raw, from before the first sound to after the last.
parec --device=brelvane_null.monitor --format=s16le --rate=44100 --channels=2 --raw \
  > "$rt/recorded.raw" 2> "$rt/parec.log" &
rec=$!
pids+=($rec)
for _ in $(seq 1 100); do
  if [ -n "$(pactl list short source-outputs)" ]; then break; fi
  sleep 0.1
done
[ -n "$(pactl list short source-outputs)" ] || { echo "FAIL: the recorder did not connect"; cat "$rt/parec.log"; exit 1; }

# While the sound plays, the server lists the program as one of its inputs.
"$probe" play won 2 > "$rt/probe.out" 2> "$rt/probe.err" &
player=$!
seen=0
while kill -0 "$player" 2>/dev/null; do
  if pactl list sink-inputs | grep -q "application.process.id = \"$player\""; then seen=1; break; fi
  sleep 0.05
done
status=0
wait "$player" || status=$?
cat "$rt/probe.out"
if [ "$status" != 0 ]; then
  echo "FAIL: the probe ended with $status"
  cat "$rt/probe.err"
  exit 1
fi
[ "$seen" = 1 ] || { echo "FAIL: the server never listed the player's output"; exit 1; }
sleep 0.3
kill "$rec"; wait "$rec" 2>/dev/null || true

python3 - "$rt/recorded.raw" <<'PY'
import array, sys
data = open(sys.argv[1], "rb").read()
samples = array.array("h")
samples.frombytes(data[: len(data) // 2 * 2])
loud = sum(1 for s in samples if abs(s) > 500)
peak = max((abs(s) for s in samples), default=0)
print(f"recorded {len(samples) // 2} frames, peak {peak}, {loud} samples above 500")
# The win sound is about 0.9 s at 60 % of full scale: thousands of loud samples.
sys.exit(0 if peak > 3000 and loud > 5000 else 1)
PY

# No server at all: silent, told once however many sounds are asked for.
kill "${pids[0]}"; wait "${pids[0]}" 2>/dev/null || true
export PULSE_SERVER=unix:$rt/nothing-here
QT_LOGGING_RULES="brelvane.ui.warning=true" "$probe" all > "$rt/silent.out" 2> "$rt/silent.err" || {
  echo "FAIL: the player was not silent without a server"; cat "$rt/silent.out" "$rt/silent.err"; exit 1; }
told=$(grep -c "no sound:" "$rt/silent.err" || true)
[ "$told" = 1 ] || { echo "FAIL: told $told times"; cat "$rt/silent.err"; exit 1; }
echo "without a server: $(grep "no sound:" "$rt/silent.err")"
echo PASS
