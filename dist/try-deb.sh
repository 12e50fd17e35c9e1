#!/usr/bin/env bash
# Builds the .deb, shows its control fields and contents, installs it with apt
# in a fresh Debian 12 made by debootstrap, and starts the installed editor
# there: --version, then the window offscreen on a copy of the example config.
# With --test-sh it also copies this clone into that system and runs
# ./test.sh there from nothing. Runs as root (debootstrap, chroot).
#
#   dist/try-deb.sh [--test-sh] [DIR]    DIR: where the fresh system goes
#                                        (default build-deb/bookworm, replaced)
set -euo pipefail

test_sh=0
if [ "${1:-}" = "--test-sh" ]; then
  test_sh=1
  shift
fi
repo=$(cd "$(dirname "$0")/.." && pwd)
target=$(realpath -m "${1:-$repo/build-deb/bookworm}")
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}

if [ "$(id -u)" -ne 0 ]; then
  echo "try-deb.sh needs root for debootstrap and chroot." >&2
  exit 1
fi

step() { echo; echo "== $*"; }

step "Building the package"
"$repo/tools/setup.sh" >/dev/null
(cd "$repo/build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$repo"/build/zok-kit-editor_*.deb | head -1)
echo "$deb"

step "dpkg-deb -I $(basename "$deb")"
dpkg-deb -I "$deb"
step "dpkg-deb -c $(basename "$deb")"
dpkg-deb -c "$deb"

mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -l "${mounted[i]}" 2>/dev/null || true
  done
}
trap cleanup EXIT
mount_in() {  # mount_in TYPE-OR-BIND SOURCE WHERE
  mkdir -p "$target/$3"
  if [ "$1" = bind ]; then mount --bind "$2" "$target/$3"; else mount -t "$1" "$2" "$target/$3"; fi
  mounted+=("$target/$3")
}
in_chroot() { chroot "$target" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }

step "Making a fresh Debian 12 in $target"
if ! command -v debootstrap >/dev/null; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
fi
if [ -e "$target" ]; then
  # Nothing may stay mounted inside before the old system goes.
  grep -q " $target/" /proc/mounts && { echo "Something is still mounted under $target." >&2; exit 1; }
  rm -rf "$target"
fi
mkdir -p "$target"
started=$(date +%s)
debootstrap --variant=minbase bookworm "$target" "$mirror" >"$target.debootstrap.log" 2>&1 ||
  { tail -20 "$target.debootstrap.log"; exit 1; }
echo "debootstrap took $(( $(date +%s) - started )) s"
mount_in proc proc proc
mount_in bind /dev dev
mount_in bind /dev/pts dev/pts
cp /etc/resolv.conf "$target/etc/resolv.conf"
install -d -m 700 "$target/run/user/0"

step "apt-get install ./$(basename "$deb") inside"
cp "$deb" "$target/tmp/"
in_chroot apt-get update -qq
before=$(in_chroot dpkg-query -W -f='${Package}\n' | wc -l)
in_chroot env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "/tmp/$(basename "$deb")" \
  | grep -E '^(Setting up zok|[0-9]+ upgraded)' || true
after=$(in_chroot dpkg-query -W -f='${Package}\n' | wc -l)
echo "packages before: $before, after: $after"
in_chroot dpkg-query -W -f='${Package} ${Version} ${Status}\n' zok-kit-editor libqt6widgets6 libqt6gui6 libqt6core6

step "zok-kit-editor --version (no display)"
in_chroot zok-kit-editor --version

step "zok-kit-editor /root/config offscreen, 5 s"
mkdir -p "$target/root/config"
cp -r "$repo/examples/ZOK_Keycards" "$target/root/config/"
set +e
in_chroot env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/run/user/0 timeout 5 zok-kit-editor /root/config
code=$?
set -e
if [ $code -eq 124 ]; then
  echo "still running after 5 s: started"
else
  echo "ended with exit code $code before 5 s" >&2
  exit 1
fi

step "The window on a virtual X screen (xcb, as on a desktop), screenshot"
# An error box would also keep running, so a picture tells which one started.
in_chroot env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  xvfb x11-apps netpbm >/dev/null
in_chroot bash -c 'cd /root && (Xvfb :7 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &)
  for i in $(seq 50); do [ -e /tmp/.X11-unix/X7 ] && break; sleep 0.1; done
  DISPLAY=:7 XDG_RUNTIME_DIR=/run/user/0 zok-kit-editor /root/config & editor=$!
  sleep 4
  DISPLAY=:7 xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > /root/window.png
  kill $editor; wait $editor 2>/dev/null
  kill $(cat /tmp/.X7-lock 2>/dev/null) 2>/dev/null; true'
shot="$(dirname "$target")/window-in-debian12.png"
cp "$target/root/window.png" "$shot"
echo "$shot"

if [ $test_sh -eq 1 ]; then
  step "./test.sh from nothing in a copy of this clone"
  mkdir -p "$target/root/clone"
  git -C "$repo" ls-files -z | (cd "$repo" && xargs -0 cp --parents -t "$target/root/clone")
  in_chroot bash -c 'cd /root/clone && ./test.sh'
fi
step "Done: $target"
