# Sourced by the scripts that try Tarvik in a fresh Debian 12 minimal root file system.
#
#   fresh_rootfs BASE PREFIX   makes BASE with debootstrap (--variant=minbase bookworm) the
#                              first time, copies it into a new /var/tmp/PREFIX-XXXXXX, mounts
#                              /dev, /dev/pts, /proc and /sys there and gives it the host's
#                              name servers; ROOTFS names the copy afterwards
#   unmount_rootfs             undoes those mounts (safe to call when nothing is mounted)
#
# The packages come from wherever this machine's own apt configuration takes Debian's: the
# root file system is made from that source and keeps using it, with the host's proxy and
# validity settings, so it works behind a local mirror or proxy as well as on the internet.
# Needs root and debootstrap.
ROOTFS=""

# The host's apt source files (one-line lists and deb822 .sources) that name a bookworm suite.
debian_source_files() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && grep -q -E '(^|[[:space:]])bookworm([[:space:]]|$)' "$file" && echo "$file"
  done
  return 0
}

# The address of the first enabled source of binary packages for bookworm itself.
debian_mirror() {
  local file
  while read -r file; do
    case "$file" in
      *.sources)
        awk 'function flush() { if (deb && suite && uri != "" && enabled) { print uri; found = 1; exit } }
             BEGIN { RS = ""; FS = "\n" }
             { deb = 0; suite = 0; uri = ""; enabled = 1
               for (i = 1; i <= NF; i++) {
                 split($i, kv, /:[[:space:]]*/)
                 key = tolower(kv[1]); value = substr($i, index($i, ":") + 1)
                 if (key == "types" && value ~ /(^|[[:space:]])deb([[:space:]]|$)/) deb = 1
                 if (key == "suites" && value ~ /(^|[[:space:]])bookworm([[:space:]]|$)/) suite = 1
                 if (key == "enabled" && value ~ /no/) enabled = 0
                 if (key == "uris") { split(value, uris, /[[:space:]]+/); uri = uris[1] == "" ? uris[2] : uris[1] }
               }
               flush() }' "$file" ;;
      *)
        # deb [options] URI SUITE COMPONENTS...
        sed -E 's/\[[^]]*\]//' "$file" | awk '$1 == "deb" && $3 == "bookworm" { print $2; exit }' ;;
    esac
  done < <(debian_source_files) | head -n 1
}

# Gives ROOT the host's Debian sources and the apt settings needed to reach them.
use_host_apt_sources() {
  local root=$1 file
  rm -f "$root/etc/apt/sources.list"
  while read -r file; do
    cp "$file" "$root/etc/apt/sources.list.d/host-$(basename "$file")"
  done < <(debian_source_files)
  for file in /etc/apt/apt.conf.d/*; do
    if [ -f "$file" ] && grep -q -i -E 'Acquire::[a-z]+::Proxy|Check-Valid-Until|Check-Date' "$file"; then
      cp "$file" "$root/etc/apt/apt.conf.d/"
    fi
  done
}

fresh_rootfs() {
  local base=$1 prefix=$2
  if [ ! -d "$base" ]; then
    local mirror
    mirror=$(debian_mirror)
    if [ -z "$mirror" ]; then
      echo "This machine's apt configuration names no source of Debian 12 (bookworm) packages." >&2
      return 1
    fi
    debootstrap --variant=minbase bookworm "$base.partial" "$mirror"
    use_host_apt_sources "$base.partial"
    mv "$base.partial" "$base"
  fi
  ROOTFS=$(mktemp -d "/var/tmp/$prefix-XXXXXX")
  cp -a "$base/." "$ROOTFS/"
  mount --bind /dev "$ROOTFS/dev"; mount --bind /dev/pts "$ROOTFS/dev/pts"
  mount -t proc proc "$ROOTFS/proc"; mount -t sysfs sys "$ROOTFS/sys"
  cp /etc/resolv.conf "$ROOTFS/etc/resolv.conf"
  # debootstrap writes no /etc/hosts, which every installed Debian has: without it
  # "localhost" does not resolve (Selenium reaches chromedriver by that name).
  [ -e "$ROOTFS/etc/hosts" ] || printf '127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n' >"$ROOTFS/etc/hosts"
}

unmount_rootfs() {
  [ -n "$ROOTFS" ] || return 0
  for m in dev/pts dev proc sys; do umount -l "$ROOTFS/$m" 2>/dev/null || true; done
}
