#!/bin/bash
# Copies the page's web fonts (Inter 400/500/700, IBM Plex Mono 400/500; Latin and Latin Extended)
# from the pinned @fontsource npm packages into page/assets/fonts/. Run after `npm install`.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/page/assets/fonts"
mkdir -p "$out"
copy() {  # package family weight...
  local pkg="$1" family="$2"; shift 2
  for w in "$@"; do
    for subset in latin latin-ext; do
      cp "$root/node_modules/@fontsource/$pkg/files/$family-$subset-$w-normal.woff2" "$out/"
    done
  done
}
copy inter inter 400 500 700
copy ibm-plex-mono ibm-plex-mono 400 500
