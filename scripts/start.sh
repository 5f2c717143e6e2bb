#!/usr/bin/env bash
# Sets up, builds and starts Tarvik in a folder of maps.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh

maps=../shared/realdata
if [ -d "$maps" ]; then
  (cd "$maps" && "$OLDPWD/build/src/cli/tarvik-info" --trace ./*/*.pud) || true
fi
