#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, checks that each library includes
# only what it declares and that the libraries depend on one another without a loop, and runs
# every test.
set -euo pipefail
cd "$(dirname "$0")"
. cmake/deps.sh
dz_install_deps
dz_build
cmake/check_layering.sh build
# The printing test prints once through a real scheduler with a cups-pdf queue.
DZ_CUPS_PDF_DIR="$(cmake/cups-test-setup.sh | tail -n 1)"
export DZ_CUPS_PDF_DIR DZ_REQUIRE_CUPS=1
cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
