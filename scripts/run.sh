#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/app -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINVEX_TESTS=OFF >/dev/null
cmake --build build/app -j "$(nproc)"
if [[ -x build/app/src/brinvex-configurator ]]; then
  exec build/app/src/brinvex-configurator "$@"
fi
echo "Built the device libraries; the program itself is not part of this tree yet."
