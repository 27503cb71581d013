#!/usr/bin/env bash
# Fails when a file includes a folder its layer may not use. The build
# already refuses such includes in the sources it compiles (each library
# sees only its own include root); this also covers headers that no source
# of their own layer includes yet.
#
#   scripts/check-layers.sh [SOURCE_DIR]
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root/src"

game='fishing|waters|trade|online|flow'
bad=0
# check FOLDER ALLOWED_REGEX [EXCLUDED_SUBFOLDER]
check() {
    local folder=$1 allowed=$2 skip=${3:-}
    local files
    if [[ -n "$skip" ]]; then
        files=$(find "$folder" -path "$folder/$skip" -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) -print)
    else
        files=$(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' \))
    fi
    [[ -z "$files" ]] && return 0
    while IFS= read -r hit; do
        [[ -z "$hit" ]] && continue
        local path=${hit#*\"}
        path=${path%%\"*}
        # Only includes of this tree's folders matter; the rest are libraries.
        [[ "$path" =~ ^(base|platform|core|$game|server)/ ]] || continue
        if ! [[ "$path" =~ ^($allowed)$ ]]; then
            echo "layer check: ${hit%%:#*} includes \"$path\", which its layer may not use" >&2
            bad=1
        fi
    done < <(grep -HnE '^\s*#\s*include\s*"' $files || true)
}

base='base/[^/]+'
engine="$base|platform/[^/]+"
check base "$base"
check platform "$engine" desktop
check platform/desktop "$base|platform/.+"
check core "$engine|core/.+"
for g in fishing waters trade online flow; do
    check "$g" "$engine|core/.+|($game)/.+|server/Protocol\.h"
done
check server "$base|server/.+"
exit $bad
