#!/usr/bin/env bash
# Builds the fuzz entry points with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, and runs each for a while on a copy of its
# seed corpus with the dictionary of element and attribute names.
#
#   fuzz/run-fuzzers.sh [seconds per target, default 60] [target ...]
#
# A crash leaves its input in build-fuzz/findings/<target>/; once the fault is fixed the
# input goes into fuzz/crashes/<target>/, where every normal build replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_xml fuzz_zip fuzz_item_import fuzz_contract_import fuzz_contract_zip fuzz_orders_transfer
           fuzz_confirmation_import fuzz_report_definition)
fi

if ! command -v clang++ >/dev/null; then
  # Only this script needs clang; the normal build does not.
  $( [ "$(id -u)" -ne 0 ] && echo sudo ) apt-get install -y --no-install-recommends clang
fi

. cmake/deps.sh
dz_install_deps

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDZ_BUILD_TESTS=ON -DDZ_BUILD_BENCH=OFF -DDZ_FUZZ=ON \
  "-DCMAKE_CXX_FLAGS=${sanitizers} -fsanitize=fuzzer-no-link" \
  "-DCMAKE_EXE_LINKER_FLAGS=${sanitizers}"
cmake --build build-fuzz -j"${DZ_JOBS:-4}" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen DZ_SHARED_DATA="$PWD/schema/data"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
status=0
for t in "${targets[@]}"; do
  work="build-fuzz/corpus/$t"
  findings="build-fuzz/findings/$t"
  mkdir -p "$work" "$findings"
  cp -n fuzz/corpus/"$t"/* "$work"/ 2>/dev/null || true
  echo "== $t for ${seconds}s"
  if ! build-fuzz/fuzz/"$t" "$work" -dict=fuzz/xml.dict -max_total_time="$seconds" -max_len=65536 \
      -rss_limit_mb=2048 -timeout=20 -artifact_prefix="$findings/"; then
    echo "!! $t found a fault: see $findings/"
    status=1
  fi
done
exit $status
