#!/usr/bin/env bash
# Runs the README's two commands as a new user would, on a fresh Debian 12:
# makes a minimal root with debootstrap (minbase), copies the working tree
# into it, and runs `bash tools/build-and-run.sh`, then `bash tools/test.sh`
# (with short fuzz runs), printing each one's time, result and the size of
# what it installed. Needs root, debootstrap and the Debian archive; takes
# some minutes. The root is made in a scratch folder and removed afterwards,
# with its mounts, unless TITREX_KEEP_ROOT is set.
#
#   bash tools/fresh-root-check.sh [FOLDER]   (FOLDER: where to make the root)
set -euo pipefail
cd "$(dirname "$0")/.."
source_tree=$PWD

if [ "$(id -u)" -ne 0 ]; then
  echo "tools/fresh-root-check.sh: needs root (for debootstrap and chroot)" >&2
  exit 1
fi
if ! command -v debootstrap >/dev/null 2>&1; then
  echo "Installing: debootstrap"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
fi

mirror=${TITREX_DEBIAN_MIRROR:-http://deb.debian.org/debian}
fuzz_seconds=${TITREX_FUZZ_SECONDS:-5}
scratch=$(mktemp -d "${1:-/var/tmp}/titrex-fresh-root.XXXXXX")
root=$scratch/root
mounted=()

cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -l "${mounted[i]}" 2>/dev/null || true
  done
  if [ -z "${TITREX_KEEP_ROOT:-}" ]; then
    rm -rf --one-file-system "$scratch"
  else
    echo "The root is kept in $root"
  fi
}
trap cleanup EXIT

mount_in_root() {  # mount_in_root ARGS... TARGET
  mount "$@"
  mounted+=("${!#}")
}

echo "== Making a minimal Debian 12 root in $root"
start=$SECONDS
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$scratch/debootstrap.log" 2>&1 ||
  { tail -n 20 "$scratch/debootstrap.log"; exit 1; }
echo "   made in $((SECONDS - start)) s"
# The archive's updates and security fixes, as an installed system has.
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
EOF
cp /etc/resolv.conf "$root/etc/resolv.conf"

mount_in_root -t proc proc "$root/proc"
mount_in_root -t sysfs sys "$root/sys"
mount_in_root --bind /dev "$root/dev"
mount_in_root -t devpts devpts "$root/dev/pts"
mount_in_root -t tmpfs tmpfs "$root/tmp"

echo "== Copying the working tree (without build folders) to /home/titrex"
mkdir -p "$root/home/titrex"
tar -C "$source_tree" --exclude='./build*' --exclude='./.git' -cf - . | tar -C "$root/home/titrex" -xf -

installed_size() {  # the installed size of every package, in MB
  chroot "$root" dpkg-query -W -f='${Installed-Size}\n' | awk '{ s += $1 } END { printf "%.0f", s / 1024 }'
}
package_count() {
  chroot "$root" dpkg-query -W -f='${binary:Package}\n' | wc -l
}

failed=0
run_step() {  # run_step NAME COMMAND
  local name=$1 command=$2 before_size before_count start status
  before_size=$(installed_size)
  before_count=$(package_count)
  echo "== $name: $command"
  start=$SECONDS
  set +e
  chroot "$root" env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 TERM=dumb TITREX_FUZZ_SECONDS="$fuzz_seconds" ${TITREX_JOBS:+TITREX_JOBS=$TITREX_JOBS} \
    bash -c "cd /home/titrex && $command" >"$scratch/$name.log" 2>&1
  status=$?
  set -e
  tail -n 8 "$scratch/$name.log" | sed 's/^/   | /'
  printf '   %s: %s in %d s; installed %d packages, %d MB\n' "$name" \
    "$([ $status -eq 0 ] && echo passed || echo "FAILED (exit status $status)")" $((SECONDS - start)) \
    $(($(package_count) - before_count)) $(($(installed_size) - before_size))
  if [ $status -ne 0 ]; then
    failed=1
    cp "$scratch/$name.log" "/var/tmp/titrex-fresh-root-$name.log"
    echo "   the whole log: /var/tmp/titrex-fresh-root-$name.log"
  fi
}

echo "== The minimal root: $(package_count) packages, $(installed_size) MB"
run_step build-and-run "bash tools/build-and-run.sh"
run_step test "bash tools/test.sh"
exit $failed
