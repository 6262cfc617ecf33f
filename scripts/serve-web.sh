#!/usr/bin/env bash
# Serves the site that scripts/build-web.sh built on http://localhost:PORT/ (default 8080).
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build-web/site/index.html ] || { echo "no site yet: run scripts/build-web.sh first" >&2; exit 1; }
exec node scripts/static-server.mjs build-web/site "${1:-8080}"
