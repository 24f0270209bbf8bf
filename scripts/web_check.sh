#!/usr/bin/env bash
# The web interface's type check and unit tests, with the tools its own packages installed (`npm ci`,
# which the build runs): a missing tool is an error, never a download.
#   scripts/web_check.sh [web folder]
set -euo pipefail
cd "${1:-$(dirname "$0")/../web}"
npm exec --no -- vue-tsc --noEmit
npm exec --no -- vitest run
