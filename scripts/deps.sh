# Shared by ./run and ./test: install the Debian packages that are missing.
# Usage: kvr_ensure_packages pkg...
kvr_ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local apt=(apt-get install -y --no-install-recommends "${missing[@]}")
    if [ "$(id -u)" -eq 0 ]; then
        echo "Устанавливаю пакеты: ${missing[*]}"
        DEBIAN_FRONTEND=noninteractive apt-get update -qq || return 1
        DEBIAN_FRONTEND=noninteractive "${apt[@]}" || return 1
    elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
        sudo DEBIAN_FRONTEND=noninteractive apt-get update -qq || return 1
        sudo DEBIAN_FRONTEND=noninteractive "${apt[@]}" || return 1
    else
        echo "Не хватает пакетов. Выполните: sudo apt-get install ${missing[*]}" >&2
        return 1
    fi
}

KVR_RUNTIME_PACKAGES=(cmake g++ make qt6-base-dev qt6-translations-l10n fonts-liberation2 libgl-dev)
KVR_TEST_PACKAGES=(poppler-utils libbenchmark-dev locales)
KVR_TEST_PACKAGES+=(clang-format-14)  # the format check of ./test
KVR_TEST_PACKAGES+=(clang-14 ccache)  # the clang build of ./test, cached
KVR_RUNTIME_PACKAGES+=(dpkg-dev file)  # the .deb: dpkg-shlibdeps finds its dependencies, CPack's search for binaries uses file
KVR_TEST_PACKAGES+=(desktop-file-utils appstream shared-mime-info xdg-utils libfile-mimeinfo-perl librsvg2-bin man-db groff-base)  # package tests: validators, MIME database and lookup, icon renders, the manual page
KVR_TEST_PACKAGES+=(libreoffice-calc-nogui)  # the group check's CSV opened by a real spreadsheet
KVR_TEST_PACKAGES+=(chromium)  # the group check's HTML page sorted in a real browser
KVR_RUNTIME_PACKAGES+=(libcups2-dev)  # print jobs sent through the print server's client library
KVR_TEST_PACKAGES+=(cups cups-client printer-driver-cups-pdf)  # the private print server of the printing tests
KVR_TEST_PACKAGES+=(clang libclang-rt-dev)  # the libFuzzer targets (scripts/fuzz.sh)
KVR_TEST_PACKAGES+=(xvfb openbox libxcb1-dev pkg-config)  # the modal windows under a real window manager
