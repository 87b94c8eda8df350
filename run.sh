#!/usr/bin/env bash
# Installs what is missing, builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
. cmake/deps.sh
dz_install_deps
dz_build RelWithDebInfo -DDZ_BUILD_TESTS=OFF -DDZ_BUILD_BENCH=OFF
exec ./build/app/duzedaviva "$@"
