#!/usr/bin/env bash
# Builds Plaudix in Release and installs Plaudix.vst3 into ~/.vst3.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DPLAUDIX_BUILD_TESTS=OFF -DPLAUDIX_BUILD_BENCH=OFF
cmake --build "$build" --parallel "$(nproc)"

bundle="$build/plugin/Plaudix_artefacts/Release/VST3/Plaudix.vst3"
if [[ ! -d "$bundle" ]]; then
    echo "error: the build made no plug-in bundle ($bundle); nothing was installed" >&2
    exit 1
fi
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Plaudix.vst3"
cp -r "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Plaudix.vst3"
