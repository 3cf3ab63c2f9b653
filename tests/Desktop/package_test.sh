#!/bin/sh
# The Debian package as a player gets it: built by CPack from the install
# rules, listed, unpacked into a scratch root, its desktop entry and metadata
# checked by Debian's validators, and the unpacked game run headless from
# another folder with nothing in the environment pointing at its assets.
#   package_test.sh BUILD_DIR SCRATCH_DIR
set -eu
build=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/elsewhere"
fail() { echo "package test: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack failed"; }
deb=$(ls "$scratch"/pkg/quorvel_*.deb)

dpkg-deb -c "$deb" | awk '{print $NF}' >"$scratch/contents"
app=com.orvane.quorvel
for f in ./usr/bin/quorvel \
    ./usr/share/quorvel/Resources/hd/quorvel_main.plist \
    ./usr/share/quorvel/Resources/ipadhd/quorvel_gradient.png \
    ./usr/share/quorvel/Resources/levels/level_1.json \
    ./usr/share/quorvel/Resources/sound/quorvel_chain.mp3 \
    ./usr/share/quorvel/Resources/fonts/Play-Bold.ttf \
    ./usr/share/applications/$app.desktop \
    ./usr/share/metainfo/$app.metainfo.xml; do
  grep -qx "$f" "$scratch/contents" || fail "$f is not in the package"
done
for n in 16 24 32 48 64 128 256 512; do
  grep -qx "./usr/share/icons/hicolor/${n}x$n/apps/$app.png" "$scratch/contents" ||
    fail "the ${n}x$n icon is not in the package"
done
# Nothing of the build tree or the tests is shipped.
! grep -q -e test -e '/build/' -e '\.a$' "$scratch/contents" || fail "the package holds build or test files"

depends=$(dpkg-deb -f "$deb" Depends)
for p in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libcurl4 libsdl2-ttf-2.0-0 libpng16-16 libjsoncpp25 libpugixml1v5 libegl1 libgles2; do
  echo "$depends" | grep -q "$p" || fail "the package does not depend on $p: $depends"
done

root=$scratch/root
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/$app.desktop" || fail "the desktop entry is not valid"
grep -qx "Exec=quorvel" "$root/usr/share/applications/$app.desktop" || fail "the desktop entry does not start quorvel"
grep -qx "Icon=$app" "$root/usr/share/applications/$app.desktop" || fail "the desktop entry names another icon"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml" >"$scratch/appstream.log" 2>&1 ||
  { cat "$scratch/appstream.log"; fail "the metainfo is not valid"; }
version=$(dpkg-deb -f "$deb" Version)
grep -q "release version=\"$version\"" "$root/usr/share/metainfo/$app.metainfo.xml" ||
  fail "the metainfo does not name version $version"

# The unpacked binary finds its assets relative to itself.
cd "$scratch/elsewhere"
out=$(env -u QUORVEL_RESOURCES "$root/usr/bin/quorvel" --headless --seed 3 --level 1 --autoplay 3 \
  --data-dir "$scratch/data" 2>&1) || { printf '%s\n' "$out" | tail -n 5; fail "the installed game failed"; }
printf '%s\n' "$out" | grep -q 'autoplay: 3 moves played' || { printf '%s\n' "$out" | tail -n 5; fail "the installed game did not play"; }
! printf '%s\n' "$out" | grep -q -e fallback -e missing || { printf '%s\n' "$out" | grep -e fallback -e missing; fail "the installed game lacks assets"; }
echo "package test: $(basename "$deb") lists, unpacks and plays"
