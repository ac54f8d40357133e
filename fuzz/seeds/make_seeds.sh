#!/usr/bin/env bash
# Rewrites the line-file seeds of fuzz/corpus from the tests' hand-laid
# layouts (make_seeds.cpp), with the normal compiler; the other seeds are
# kept in the repository as they are.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
g++ -std=c++20 -fPIC -I tests/files_in $(pkg-config --cflags Qt6Core) fuzz/seeds/make_seeds.cpp \
  -o "$out/make_seeds" $(pkg-config --libs Qt6Core) -lgtest -lpthread
"$out/make_seeds" fuzz/corpus
