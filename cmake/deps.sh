# Sourced by run.sh and test.sh: installs with apt-get whatever build and test
# dependency is missing (through sudo when not root).
DZ_PACKAGES="qt6-base-dev libsqlcipher-dev sqlcipher libxml2-dev libzip-dev libxlsxwriter-dev openssl \
libssl-dev libcups2-dev libgtest-dev libgmock-dev libbenchmark-dev cmake ninja-build g++ ccache \
pkg-config qt6-translations-l10n binutils cups-daemon cups-client printer-driver-cups-pdf \
poppler-utils fonts-dejavu-core xvfb openbox x11-utils valgrind"

dz_install_deps() {
    local missing=()
    local p
    for p in $DZ_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq || return 1
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" || return 1
}

# Both README commands build in one folder with one set of settings, so whichever runs second
# reuses what the first built: run.sh builds only the two programs, test.sh everything else too.
dz_build() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDZ_WERROR=ON -DDZ_BUILD_TESTS=ON \
        -DDZ_BUILD_BENCH=ON || return 1
    cmake --build build --parallel "$(nproc)" "$@" || return 1
}
