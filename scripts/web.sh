#!/usr/bin/env bash
# Installs what is missing, builds Tevora Web into build/web/ and serves it at
# http://127.0.0.1:8080/ (this computer only) to try it. PORT changes the port (PORT=8081 bash
# scripts/web.sh); TEVORA_JOBS the build's jobs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

bash "$root/scripts/install-deps.sh"
bash "$root/scripts/web-build.sh"
exec node "$root/web/serve.mjs" "$root/build/web" "${PORT:-8080}"
