#!/usr/bin/env bash
# Lists the C++ sources that differ from the root .clang-format and fails if there are any.
# With --fix, formats them in place instead.
set -eu
cd "$(dirname "$0")/.."
format=clang-format-14
command -v "$format" >/dev/null || { echo "Нет $format: выполните scripts/deps.sh через ./test" >&2; exit 1; }
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # Tracked files and new ones not ignored, so a file not yet added is checked too.
    mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' |
                         sort -u | while read -r f; do [ -f "$f" ] && echo "$f"; done)
else
    mapfile -t files < <(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print |
                         sed 's|^\./||' | sort)
fi
if [ "${1:-}" = --fix ]; then
    "$format" -i "${files[@]}"
    exit 0
fi
mapfile -t bad < <(printf '%s\0' "${files[@]}" | xargs -0 -n 8 -P "$(nproc)" sh -c \
    'f=$1; shift; for s; do "$f" --dry-run --Werror "$s" >/dev/null 2>&1 || echo "$s"; done' \
    sh "$format" | sort)
if [ ${#bad[@]} -gt 0 ]; then
    echo "Не по .clang-format (${#bad[@]}); исправляет scripts/check-format.sh --fix:" >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
fi
echo "Формат: ${#files[@]} файлов по .clang-format"
