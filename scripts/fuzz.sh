#!/usr/bin/env bash
# Builds the fuzz harnesses of the file readers (build-fuzz, the "fuzz"
# preset: clang, libFuzzer, ASan, UBSan) and runs each on a copy of its seed
# corpus for a bounded time, one core at a time. Any crash, hang, leak or
# broken rule fails the step; the input that caused it is kept in
# build-fuzz/findings/<reader>/.
#
#   scripts/fuzz.sh                      every harness, FUZZ_SECONDS each (30)
#   FUZZ_SECONDS=3600 scripts/fuzz.sh payroll balance
#   FUZZ_RUNS=1000000 scripts/fuzz.sh envelope   until that many executions
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
missing=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

seconds=${FUZZ_SECONDS:-30}
limit=(-max_total_time="$seconds")
label="${seconds}s"
if [ -n "${FUZZ_RUNS:-}" ]; then
  limit=(-runs="$FUZZ_RUNS")
  label="$FUZZ_RUNS runs"
fi
readers=("$@")
if [ ${#readers[@]} -eq 0 ]; then
  readers=(payroll guide_return balance key_occurrence resend_notice protocol_receipt index_package backup
           envelope zolc_config)
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset fuzz >/dev/null
# The delivered database is built by the sanitized zolt-mkdb: the embedded
# engine's memory at exit is not ours to judge.
ASAN_OPTIONS=detect_leaks=0 cmake --build build-fuzz -j "$jobs" --target fuzzers

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
failed=()
for r in "${readers[@]}"; do
  corpus=build-fuzz/corpus/$r
  findings=build-fuzz/findings/$r
  mkdir -p "$corpus" "$findings"
  cp -n fuzz/corpus/"$r"/* "$corpus"/ 2>/dev/null || true
  log=build-fuzz/findings/$r.log
  echo "== fuzz $r ($label)"
  run() {
    build-fuzz/fuzz/fuzz_"$r" "$corpus" -dict=fuzz/dict/"$r".dict "${limit[@]}" -timeout=20 \
      -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings"/ >"$log" 2>&1
  }
  # The leak checker's own stop of the engine's threads now and then fails
  # ("LeakSanitizer has encountered a fatal error"): that is no finding of the
  # reader, and the harness runs once more.
  if run || { grep -q "LeakSanitizer has encountered a fatal error" "$log" &&
              ! grep -qE "ERROR: (AddressSanitizer|LeakSanitizer: detected)|broken rule|runtime error" "$log" &&
              rm -f "$findings"/crash-* && echo "   (leak checker failed; running again)" && run; }; then
    grep -E "^#[0-9]+.*(DONE|cov:)" "$log" | tail -1 || true
    grep -E "stat::number_of_executed_units|stat::average_exec_per_sec" "$log" || true
  else
    tail -60 "$log"
    failed+=("$r")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz findings in: ${failed[*]} (inputs in build-fuzz/findings/)"
  exit 1
fi
