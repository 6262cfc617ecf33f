#!/usr/bin/env bash
# The include graph between the folders of src/: one line "FROM -> TO (N)" per pair of folders
# where FROM's files include TO's headers N times. Fails (exit 1) when two folders include each
# other, directly or round about, when a file outside src/host/ includes SDL, or when one outside
# src/host/ and src/app/ includes emscripten's headers.
set -euo pipefail
cd "$(dirname "$0")/../src"
edges=$(for file in */*.h */*.cpp; do
    from=${file%%/*}
    sed -n 's|^#include "\([a-z0-9_]*\)/.*|\1|p' "$file" | while read -r to; do
        if [ "$to" != "$from" ]; then echo "$from $to"; fi
    done
done | sort | uniq -c | awk '{ print $2, $3, $1 }')
awk '{ printf "%-8s -> %-10s (%d)\n", $1, $2, $3 }' <<<"$edges"
status=0
# Transitive closure over the folders: a folder that reaches itself is on a cycle.
cycles=$(awk '
    { reach[$1, $2] = 1; node[$1] = 1; node[$2] = 1 }
    END {
        for (k in node) for (i in node) if (reach[i, k]) for (j in node) if (reach[k, j]) reach[i, j] = 1
        for (i in node) if (reach[i, i]) print i
    }' <<<"$edges" | sort)
if [ -n "$cycles" ]; then
    echo "include-graph: these folders are on a cycle:" $cycles
    status=1
fi
sdl=$(grep -l -E '#include <SDL' */*.h */*.cpp | grep -v '^host/' || true)
if [ -n "$sdl" ]; then
    echo "include-graph: SDL included outside host/:" $sdl
    status=1
fi
browser=$(grep -l -E '#include <emscripten' */*.h */*.cpp | grep -v -E '^(host|app)/' || true)
if [ -n "$browser" ]; then
    echo "include-graph: the browser's API included outside host/ and app/:" $browser
    status=1
fi
[ "$status" -eq 0 ] && echo "include-graph: no cycle; SDL only in host/, the browser only in host/ and app/"
exit "$status"
