#!/usr/bin/env bash
# Builds Tevora Web and runs its tests: the page's types checked, the module under node, and the
# page in Debian's chromium, Firefox ESR and WebKitGTK (under Xvfb when there is no display),
# each against the native tevora-cli of BUILD (default build/release), which must be built
# already. TEVORA_JOBS sets the build's jobs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Made absolute: the tests run the command line from folders of their own.
build=$(cd "${1:-"$root/build/release"}" && pwd)

bash "$root/scripts/web-build.sh"
cd "$root/web"
npm run --silent typecheck
run=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then run=(xvfb-run -a); fi
TEVORA_CLI="$build/src/cli/tevora-cli" TEVORA_FIXED_CLOCK="$build/tests/cli/libtevora_fixed_clock.so" \
    TEVORA_WEB_MODULE="$root/build/wasm/web" \
    TEVORA_WEB_SITE="$root/build/web" TEVORA_WEB_SHOTS="$root/build/web-shots" "${run[@]}" npm test
