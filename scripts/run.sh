#!/usr/bin/env bash
# Installs what is needed, builds and starts C64 Brightloom.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec ./build/src/c64-brightloom "$@"
