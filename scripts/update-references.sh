#!/usr/bin/env bash
# Regenerates the reference screenshots in tests/references/ (which the interface tests compare
# every run's screenshots with) and the README's picture of the editor, from a fresh Release build.
# Run it when a change to what users see is intended; then look at each changed image beside its
# old version (git diff --stat tests/references; git show HEAD:tests/references/<name>.png) before
# committing them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$(nproc)"

# Every interface test runs; those that compare a screenshot write it as the new reference.
for part in framework_ui editor; do
    (cd "$build/tests/$part" &&
         PLAUDIX_UPDATE_REFERENCES=1 xvfb-run -a ctest --no-tests=error --parallel "$(nproc)")
done

mkdir -p "$root/docs"
cp "$root/tests/references/editor-1x.png" "$root/docs/plaudix-editor.png"
echo "References written to $root/tests/references; the README's picture to docs/plaudix-editor.png"
