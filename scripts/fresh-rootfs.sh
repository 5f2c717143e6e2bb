# Sourced by the scripts that try Tarvik in a fresh Debian 12 minimal root file system.
#
#   fresh_rootfs BASE PREFIX   makes BASE with debootstrap (--variant=minbase bookworm) the
#                              first time, copies it into a new /var/tmp/PREFIX-XXXXXX, mounts
#                              /dev, /dev/pts, /proc and /sys there and gives it the host's
#                              name servers; ROOTFS names the copy afterwards
#   unmount_rootfs             undoes those mounts (safe to call when nothing is mounted)
#
# Needs root and debootstrap.
ROOTFS=""

fresh_rootfs() {
  local base=$1 prefix=$2
  if [ ! -d "$base" ]; then
    debootstrap --variant=minbase bookworm "$base" http://deb.debian.org/debian
  fi
  ROOTFS=$(mktemp -d "/var/tmp/$prefix-XXXXXX")
  cp -a "$base/." "$ROOTFS/"
  mount --bind /dev "$ROOTFS/dev"; mount --bind /dev/pts "$ROOTFS/dev/pts"
  mount -t proc proc "$ROOTFS/proc"; mount -t sysfs sys "$ROOTFS/sys"
  cp /etc/resolv.conf "$ROOTFS/etc/resolv.conf"
}

unmount_rootfs() {
  [ -n "$ROOTFS" ] || return 0
  for m in dev/pts dev proc sys; do umount -l "$ROOTFS/$m" 2>/dev/null || true; done
}
