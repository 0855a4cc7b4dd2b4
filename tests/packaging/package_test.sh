#!/usr/bin/env bash
# Builds the .deb of the build tree $1, unpacks it with dpkg -x into a
# throw-away root (as on a machine where the program was never built) and runs
# both programs from there. $2: an invoice PDF for landuo-cli recognise.
set -euo pipefail
build="$1"
sample="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null) || fail "cpack"
deb="$(ls "$work"/out/landuo_*.deb)"

# Dependencies come from the linked libraries, not from a typed list.
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libqt5widgets5 libqt5charts5 libqpdf29 libzip4 libpugixml1v5 libgmp10; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" || fail "lintian reports errors"
fi

root="$work/root"
dpkg -x "$deb" "$root"
for f in usr/bin/landuo usr/bin/landuo-cli usr/share/applications/landuo.desktop \
  usr/share/icons/hicolor/scalable/apps/landuo.svg usr/share/mime/packages/landuo-ofd.xml \
  usr/share/landuo/translations/qtbase_zh_CN.qm usr/share/doc/landuo/copyright; do
  [ -f "$root/$f" ] || fail "package lacks /$f"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/landuo.desktop" || fail "desktop entry"
fi
grep -q '^Name=岚朵发票管理$' "$root/usr/share/applications/landuo.desktop" || fail "desktop entry's name"
grep -q 'MimeType=.*application/ofd' "$root/usr/share/applications/landuo.desktop" || fail "desktop entry's types"
grep -q '<glob pattern="\*.ofd"/>' "$root/usr/share/mime/packages/landuo-ofd.xml" || fail "MIME type of .ofd"

# From an empty folder, so only the installed data folder can hold the files.
mkdir "$work/elsewhere"
cd "$work/elsewhere"
"$root/usr/bin/landuo-cli" data >"$work/data.txt" || fail "landuo-cli data: $(cat "$work/data.txt")"
while IFS=$'\t' read -r file found; do
  [[ "$found" == "$root/usr/share/landuo/$file" ]] || fail "$file found at $found"
done <"$work/data.txt"
[ "$(wc -l <"$work/data.txt")" -ge 4 ] || fail "landuo-cli data lists too little"

"$root/usr/bin/landuo-cli" recognise "$sample" >"$work/recognised.json" 2>/dev/null
grep -q '"outcome":"record"' "$work/recognised.json" || fail "recognise: $(cat "$work/recognised.json")"

# The desktop program, started in the root folder as a launcher may start it,
# runs and keeps its state file in the home folder.
mkdir "$work/home"
cd /
HOME="$work/home" QT_QPA_PLATFORM=offscreen "$root/usr/bin/landuo" >"$work/landuo.log" 2>&1 &
pid=$!
for _ in $(seq 1 50); do
  [ -f "$work/home/supdata.dat" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$pid" 2>/dev/null || fail "landuo ended at start: $(cat "$work/landuo.log")"
kill "$pid"
wait "$pid" 2>/dev/null || true
[ -f "$work/home/supdata.dat" ] || fail "landuo kept no state file in the home folder"
echo "package $(basename "$deb") installs and runs"
