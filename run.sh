#!/usr/bin/env bash
# Installs what is missing, builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
. cmake/deps.sh
dz_install_deps
dz_build --target duzedaviva bazoczyst
exec ./build/app/duzedaviva "$@"
