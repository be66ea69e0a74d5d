#!/usr/bin/env bash
# Screenshots of all six terminal screens from real windows under Xvfb: frmGAMEN1/2 after a sales
# hand-over of 10 parts, frmGAMEN3/4 after an estimate hand-over of 10, frmGAMEN5/6 after a stock
# hand-over of 4; QL6TERM driven by a key script (VELNOR_KEY_SCRIPT). Default sizes 1024x768, 1920x1080.
#   terminal/demo/all_screens.sh BUILD-DIR OUT-DIR [WxH ...]
set -euo pipefail
build=$(cd "$1" && pwd)
out=$(mkdir -p "$2" && cd "$2" && pwd)
shift 2
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1024x768 1920x1080)
export VELNOR_MACHINE="$out/machine"
rm -rf "$VELNOR_MACHINE"
"$build/bin/velnor_demo_setup" machine >/dev/null
display=":$((200 + RANDOM % 100))"
run() { # size job count keys
  local size=$1 job=$2 count=$3 keys=$4
  "$build/bin/velnor_demo_setup" handover "$count" "$job" >/dev/null
  QT_QPA_PLATFORM=offscreen "$build/bin/QL6BEGIN"
  status=0
  DISPLAY="$display" QT_QPA_PLATFORM=xcb VELNOR_KEY_SCRIPT="$keys" "$build/bin/QL6TERM" || status=$?
  QT_QPA_PLATFORM=offscreen "$build/bin/QL6STOP" || true
  echo "$job at $size: $status"
}
for size in "${sizes[@]}"; do
  Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  cat > "$out/k1-$size.txt" <<KEYS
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
  run "$size" A01 10 "$out/k1-$size.txt"
  cat > "$out/k3-$size.txt" <<KEYS
expect frmGAMEN3
type 10001
shot $out/frmGAMEN3-$size.png
key F10
expect frmGAMEN4
shot $out/frmGAMEN4-$size.png
key F6
expect frmGAMEN3
key F10
expect frmGAMEN4
key F3
KEYS
  run "$size" C40 10 "$out/k3-$size.txt"
  cat > "$out/k5-$size.txt" <<KEYS
expect frmGAMEN5
shot $out/frmGAMEN5-$size.png
key F10
expect frmGAMEN6
shot $out/frmGAMEN6-$size.png
key F3
KEYS
  run "$size" I78 4 "$out/k5-$size.txt"
  kill "$xvfb"; wait "$xvfb" 2>/dev/null || true
done
