#!/bin/bash
# The Python package as pip's users get it: the sdist and the wheel built offline from the source
# tree (python3 -m build --no-isolation, with Debian's setuptools and wheel), the wheel installed
# into a fresh venv of each interpreter (Debian's /usr/bin/python3, with its numpy and pandas, and
# the python3 on PATH where that is another one), the package's tests run there away from the
# source tree (pytest where the venv has it, else tests/python/runner.py), and pip uninstall
# leaving nothing; then pip install --no-build-isolation of the source tree, the offline form of
# pip install ., in another venv.
#
#   python-wheel.sh SOURCE ERBTABLE BANDCALC VERSION
set -euo pipefail
source=$(cd "$1" && pwd)
erbtable=$2
bandcalc=$3
version=$4
debian=/usr/bin/python3
if ! "$debian" -c 'import build, wheel, venv, ensurepip' 2>/dev/null; then
  echo "skipped: $debian lacks build, wheel or venv (Debian: python3-build, python3-wheel, python3-venv)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" # away from the source tree: nothing of it on sys.path

echo "-- python3 -m build --no-isolation"
"$debian" -m build --no-isolation --outdir "$work/dist" "$source" >"$work/build.log" 2>&1 \
  || { cat "$work/build.log"; exit 1; }
# Of Debian's interpreter, with the ufuncs' extension, where its headers and numpy's are installed;
# else for any Python 3.
if [[ -e /usr/bin/python3-config ]] && "$debian" -c 'import numpy' 2>/dev/null; then
  tag=$("$debian" -c 'import sys; print("cp%d%d-cp%d%d" % (sys.version_info[:2] * 2))')
  wheel=$work/dist/bandcalc-$version-$tag-linux_x86_64.whl
  "$debian" -c 'import sys, zipfile
names = zipfile.ZipFile(sys.argv[1]).namelist()
assert any(n.startswith("bandcalc/_ufuncs.") and n.endswith(".so") for n in names), names' "$wheel" \
    || { echo "the wheel holds no ufuncs extension"; exit 1; }
else
  wheel=$work/dist/bandcalc-$version-py3-none-linux_x86_64.whl
fi
sdist=$work/dist/bandcalc-$version.tar.gz
ls "$wheel" "$sdist"
# The sdist builds the library elsewhere: its sources and the build that compiles them.
listing=$(tar tzf "$sdist")
for file in CMakeLists.txt erb/CMakeLists.txt erb/exact/profiles.cpp erb/bandcalc/erb_c.h setup.py \
            pyproject.toml python/bandcalc/_clib.py python/ufuncs.c cmake/ufuncs.cmake; do
  grep -qx "bandcalc-$version/$file" <<<"$listing" || { echo "the sdist has no $file"; exit 1; }
done

tests() { # VENV: the package's tests, run by the venv's interpreter
  local python=$1/bin/python
  export ERBTABLE=$erbtable BANDCALC=$bandcalc BANDCALC_TEST_WHEEL=1 PYTHONDONTWRITEBYTECODE=1
  if "$python" -c 'import pytest' 2>/dev/null; then
    "$python" -m pytest -q -p no:cacheprovider "$source/tests/python"
  else
    "$python" "$source/tests/python/runner.py"
  fi
}

interpreters=("$debian")
onPath=$(command -v python3 || true)
if [[ -n $onPath && $(readlink -f "$onPath") != $(readlink -f "$debian") ]]; then
  interpreters+=("$onPath")
fi
for python in "${interpreters[@]}"; do
  venv=$work/venv-$(basename "$(dirname "$(dirname "$(readlink -f "$python")")")")-$RANDOM
  options=()
  [[ $python == "$debian" ]] && options=(--system-site-packages) # Debian's numpy and pandas
  echo "-- $python ($("$python" --version)): a venv, the wheel, the tests"
  "$python" -m venv "${options[@]}" "$venv"
  "$venv/bin/python" -m pip install -q --no-index "$wheel"
  tests "$venv"
  "$venv/bin/python" -m pip uninstall -q -y bandcalc
  left=$(find "$venv" -iname '*bandcalc*' -not -path "$venv/bin/*" | head -5)
  [[ -z $left ]] || { echo "pip uninstall left: $left"; exit 1; }
  "$venv/bin/python" -c 'import bandcalc' 2>/dev/null && { echo "bandcalc still imports"; exit 1; }
done

echo "-- pip install --no-build-isolation of the source tree"
venv=$work/venv-source
"$debian" -m venv --system-site-packages "$venv"
"$venv/bin/python" -m pip install -q --no-index --no-build-isolation "$source" >"$work/pip.log" 2>&1 \
  || { cat "$work/pip.log"; exit 1; }
"$venv/bin/python" -c 'import bandcalc; print(bandcalc.erb_number(1000), bandcalc._clib._lib._name)'
echo "all wheel checks passed"
