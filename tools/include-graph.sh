#!/usr/bin/env bash
# Prints the include graph of src/ by folder, one "from -> to" line for
# every folder that includes another, then the folders in an order in
# which each includes only those after it.  Fails when the folders
# include one another in a cycle, or when a folder that stands at the
# bottom (text/: pure rules, asked by the others) includes another.
set -euo pipefail
src="${1:-$(dirname "$0")/../src}"

edges=$(cd "$src" &&
  grep -r --include='*.h' --include='*.cpp' --include='*.h.in' \
       -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"/]+/' . |
  sed -E 's|^\./([^/]+)/[^:]*:[^"]*"([^"/]+)/.*|\1 \2|' |
  awk '$1 != $2' | sort -u)

printf '%s\n' "$edges" | awk 'NF { print $1 " -> " $2 }'
echo
loop=$(printf '%s\n' "$edges" | tsort 2>&1 >/dev/null || true)
if [[ -n "$loop" ]]; then
  echo "include cycle among the folders of src/:" >&2
  printf '%s\n' "$loop" | grep -v 'input contains a loop' |
    sed 's/^tsort: /  /' >&2
  exit 1
fi
bottom=text
above=$(printf '%s\n' "$edges" | awk -v b="$bottom" '$1 == b { print $2 }')
if [[ -n "$above" ]]; then
  echo "$bottom/ includes other folders of src/: $(tr '\n' ' ' <<<"$above")" >&2
  exit 1
fi
echo "from the top: $(printf '%s\n' "$edges" | tsort | tr '\n' ' ')"
