#!/usr/bin/env bash
# Installs what is missing, builds, and starts ZOLT Eletrônica on the embedded
# default database in build/bin (the program folder of this portable build).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec build/bin/zolt
