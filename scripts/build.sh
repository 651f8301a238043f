#!/usr/bin/env bash
# Installs what the build needs (Debian and npm packages: the build prints the manuals with the
# npm packages' Chromium driver), then configures and builds the project into build/ (Ninja).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build --parallel "$(nproc)"
