#!/bin/bash
# The package's types against what each entry point exports, by Debian's tsc (node-typescript),
# in the scratch project where the tarball is installed (the current folder): a CommonJS program
# and an ES module compile and run, and a default import without esModuleInterop is refused.
set -euo pipefail
here=$(cd "$(dirname "$0")/typescript" && pwd)
if ! command -v tsc >/dev/null; then
  echo "skipped: no tsc (Debian: node-typescript)"
  exit 0
fi
cp "$here"/*.ts "$here"/*.mts .
flags=(--strict --lib es2020,dom --target es2020)
tsc "${flags[@]}" --module commonjs commonjs.ts
node commonjs.js
tsc "${flags[@]}" --module node16 --moduleResolution node16 module.mts
node module.mjs
if out=$(tsc "${flags[@]}" --module commonjs default-import.ts); then
  echo "tsc took a default import that CommonJS does not have" >&2
  exit 1
fi
grep -q "TS1259" <<<"$out" || { echo "tsc refused the default import otherwise: $out" >&2; exit 1; }
echo "typescript: the types are what each entry point exports"
