#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   the unit tests (CTest), the same tests under AddressSanitizer + UBSan and under ThreadSanitizer,
#   the fuzz targets for a bounded time, the web interface's unit tests and the end-to-end tests on
#   the real window (again on the ThreadSanitizer build).
# Each step prints its wall time when it ends; the last lines list every step's time.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)

step_names=()
step_times=()
step_name=""
step_start=0
end_step() {
  [[ -n $step_name ]] || return 0
  local took=$((SECONDS - step_start))
  step_names+=("$step_name")
  step_times+=("$took")
  printf '==== %s: %dm%02ds\n' "$step_name" $((took / 60)) $((took % 60))
  step_name=""
}
step() {
  end_step
  step_name="$*"
  step_start=$SECONDS
  printf '\n==== %s\n' "$*"
}
step_times_table() {
  local status=$?
  end_step
  printf '\n==== wall time of each step\n'
  local i
  for i in "${!step_names[@]}"; do
    printf '%6dm%02ds  %s\n' $((step_times[i] / 60)) $((step_times[i] % 60)) "${step_names[i]}"
  done
  printf '%6dm%02ds  in all%s\n' $((SECONDS / 60)) $((SECONDS % 60)) "$( ((status == 0)) || echo " (failed)")"
}
trap step_times_table EXIT

step "packages"
bash scripts/deps.sh

# Totals over every runner, printed as the last line.
passed=0
# A test program runs as one CTest test, so its cases are counted from the reports GoogleTest writes
# (GTEST_OUTPUT, one file per process), beside CTest's other tests.
unit_tests() {  # build folder, log name
  local reports="$root/$1/gtest-reports"
  rm -rf "$reports"
  GTEST_OUTPUT="xml:$reports/" ctest --test-dir "$1" --output-on-failure -j "$jobs" | tee "build/$2"
  local cases others
  cases=$(cat "$reports"/*.xml | { grep -o 'result="completed"' || true; } | wc -l)
  others=$(ctest --test-dir "$1" -N -LE gtest | sed -n 's/^Total Tests: //p')
  passed=$((passed + cases + ${others:-0}))
}

# Every build: warnings are errors, each target compiled in a few large units, and line tables as the
# only debug information (enough for every backtrace and sanitizer report; the whole tables cost a
# fifth of the compile time).
build_options=(-G Ninja -DBRINVEX_WERROR=ON -DBRINVEX_UNITY=ON
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_DEBUG=-g1")

step "checks of this script's steps"
mkdir -p build
# The files named: from Node 21 each name here is a pattern of files, and a folder's name matches none.
# The TAP report: from Node 23 the default one has no "# pass N" line to count.
node --test --test-reporter=tap scripts/tests/*.test.mjs | tee build/script-checks.log
n=$(grep -E '^# pass [0-9]+' build/script-checks.log | tail -n 1 | awk '{print $3}' || true)
passed=$((passed + ${n:-0}))

step "build"
cmake -S . -B build/test "${build_options[@]}" -DBRINVEX_TESTS=ON >/dev/null
cmake --build build/test -j "$jobs"

step "unit tests"
unit_tests build/test ctest-test.log

step "build under AddressSanitizer and UndefinedBehaviorSanitizer"
# Only the test programs: none of these tests runs the window program.
cmake -S . -B build/asan "${build_options[@]}" -DCMAKE_BUILD_TYPE=Debug -DBRINVEX_SANITIZE=ON \
  -DBRINVEX_WEB=OFF >/dev/null
cmake --build build/asan -j "$jobs" --target unit_tests

step "unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  unit_tests build/asan ctest-asan.log

step "build under ThreadSanitizer"
# The programs embed the web interface of the first build: the end-to-end tests run again on them below.
cmake -S . -B build/tsan "${build_options[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINVEX_TSAN=ON \
  -DBRINVEX_WEB_DIST="$root/build/test/web/dist" >/dev/null
cmake --build build/tsan -j "$jobs"

step "unit, device and dispatcher tests under ThreadSanitizer"
tsan_options="suppressions=$root/cmake/tsan-suppressions.txt second_deadlock_stack=1"
TSAN_OPTIONS="$tsan_options halt_on_error=1" unit_tests build/tsan ctest-tsan.log

step "build of the fuzz targets"
CC=clang CXX=clang++ cmake -S . -B build/fuzz "${build_options[@]}" -DCMAKE_BUILD_TYPE=Debug -DBRINVEX_FUZZ=ON \
  -DBRINVEX_TESTS=OFF -DBRINVEX_WEB=OFF >/dev/null
cmake --build build/fuzz -j "$jobs"

step "fuzz targets"
# FUZZ_SECONDS is the fuzzing time of the whole step, shared evenly among the targets.
bash scripts/fuzz.sh build/fuzz/fuzz "${FUZZ_SECONDS:-60}" fuzz/corpus build/fuzz-crashes

if [[ -f web/package.json ]]; then
  step "web type check and unit tests"
  # The build above installed the web interface's packages (npm ci).
  bash scripts/web_check.sh web | tee build/vitest.log
  # "Tests  5 passed (5)"
  n=$(sed 's/\x1b\[[0-9;]*m//g' build/vitest.log | grep -E '^ +Tests +[0-9]+ passed' | tail -n 1 | awk '{print $2}' || true)
  passed=$((passed + ${n:-0}))
fi

if [[ -f tests/e2e/package.json ]]; then
  step "end-to-end tests"
  # run.mjs: node --test with its TAP report, two files at a time at least (see there).
  (cd tests/e2e && npm ci --no-audit --no-fund && xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" node run.mjs) |
    tee build/e2e.log
  n=$(grep -E '^# pass [0-9]+' build/e2e.log | tail -n 1 | awk '{print $3}' || true)
  passed=$((passed + ${n:-0}))

  step "end-to-end tests on the ThreadSanitizer build"
  # Its screenshots go beside the first run's, so that build/e2e-screenshots/walk (the walk of every
  # page, which CI keeps) shows the plain build. The programs the web driver starts write their reports
  # to files; any file is a failure.
  reports="$root/build/tsan-reports"
  rm -rf "$reports" && mkdir -p "$reports"
  (cd tests/e2e &&
    BRINVEX_E2E_BIN="$root/build/tsan/src/brinvex-configurator-e2e" \
    BRINVEX_DEMO_BIN="$root/build/tsan/src/brinvex-configurator-demo" \
    BRINVEX_PROGRAM_BIN="$root/build/tsan/src/brinvex-configurator" \
    BRINVEX_IPC_RUN_BIN="$root/build/tsan/tools/ipc-run/ipc-run" \
    BRINVEX_E2E_SCREENSHOTS="$root/build/e2e-screenshots-tsan" \
    TSAN_OPTIONS="$tsan_options log_path=$reports/report" \
    xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" node run.mjs) | tee build/e2e-tsan.log
  if compgen -G "$reports/report*" >/dev/null; then
    cat "$reports"/report*
    echo "ThreadSanitizer reported races in the programs above"
    exit 1
  fi
  n=$(grep -E '^# pass [0-9]+' build/e2e-tsan.log | tail -n 1 | awk '{print $3}' || true)
  passed=$((passed + ${n:-0}))
fi

echo
echo "all: $passed passed, 0 failed"
