#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/app -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINVEX_TESTS=OFF >/dev/null
cmake --build build/app -j "$(nproc)"
# The real program where a device of the line is attached, else the same program on simulated devices.
program=build/app/src/brinvex-configurator
if ! ls /sys/bus/hid/devices/ 2>/dev/null | grep -qi ':5D3E:'; then
  program=build/app/src/brinvex-configurator-demo
  echo "No device attached: starting on simulated devices (tools/hidsim/README.md tells how to change them)."
fi
if [[ ! -x $program ]]; then
  echo "Built the device libraries; the program itself is not part of this tree yet."
  exit 0
fi
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "Built $program, but there is no display to show its window on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "Run it from a desktop session, or under a virtual display: xvfb-run -a $program" >&2
  exit 1
fi
exec "$program" "$@"
