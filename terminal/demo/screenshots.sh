#!/usr/bin/env bash
# Screenshots of frmGAMEN1 filled with linked rows and of frmGAMEN2 with the host's reply, from a
# real window under Xvfb, at the display sizes given (default 1024x768 and 1920x1080). QL6TERM
# runs driven by a key script (VELNOR_KEY_SCRIPT).
#   terminal/demo/screenshots.sh BUILD-DIR OUT-DIR [WxH ...]
# Uses a demo machine of its own in OUT-DIR/machine.
set -euo pipefail
build=$(cd "$1" && pwd)
out=$(mkdir -p "$2" && cd "$2" && pwd)
shift 2
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1024x768 1920x1080)
export VELNOR_MACHINE="$out/machine"
"$build/bin/velnor_demo_setup" machine >/dev/null
display=":$((90 + RANDOM % 100))"
for size in "${sizes[@]}"; do
  Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  "$build/bin/velnor_demo_setup" handover 10 >/dev/null
  QT_QPA_PLATFORM=offscreen "$build/bin/QL6BEGIN"
  cat > "$out/keys-$size.txt" <<KEYS
expect frmGAMEN1
type 10001
shot $out/frmGAMEN1-$size.png
key F10
expect frmGAMEN2
shot $out/frmGAMEN2-$size.png
key F6
expect frmGAMEN1
key F10
expect frmGAMEN2
key F3
KEYS
  status=0
  DISPLAY="$display" QT_QPA_PLATFORM=xcb VELNOR_KEY_SCRIPT="$out/keys-$size.txt" "$build/bin/QL6TERM" || status=$?
  QT_QPA_PLATFORM=offscreen "$build/bin/QL6STOP" || true
  kill "$xvfb"
  wait "$xvfb" 2>/dev/null || true
  [ "$status" -eq 0 ] || { echo "the run at $size ended with $status" >&2; exit 1; }
  echo "$out/frmGAMEN1-$size.png $out/frmGAMEN2-$size.png"
done
