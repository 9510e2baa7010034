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
KVR_TEST_PACKAGES+=(clang libclang-rt-dev)  # the libFuzzer targets (scripts/fuzz.sh)
