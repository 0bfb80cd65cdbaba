#!/bin/sh
# Makes the Debian package from a build folder, checks it as the archive's tools do,
# unpacks it into a scratch root and starts both programs from there on a fresh
# database. usage: check-package.sh <cpack> <build folder>
set -eu
cpack=$1
build=$2
scratch=$(mktemp -d)
pid=""
cleanup() {
    [ -z "$pid" ] || kill -9 "$pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Made into a folder of its own, so that a package made meanwhile is left alone.
"$cpack" --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; fail "cpack could not make the package"; }
deb=$(ls "$scratch"/out/quorvel_*_amd64.deb)

lintian --fail-on error,warning "$deb" || fail "lintian finds faults in $(basename "$deb")"

# Computed dependencies: the libraries the programs link.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libsqlcipher0 libsodium23 qt6-qpa-plugins fonts-liberation; do
    echo "$depends" | grep -q "$lib" || fail "Depends names no $lib: $depends"
done
for tool in gcc g++ cmake libgtest-dev openssh-server cups-daemon; do
    echo "$depends" | grep -qw "$tool" && fail "Depends names $tool: $depends"
done

root=$scratch/root
dpkg-deb -x "$deb" "$root"
home=$root/opt/quorvel
for f in quorvel networking; do [ -x "$home/$f" ] || fail "no program $home/$f"; done
for f in help/index.html help/style.css share/data.mdb; do [ -f "$home/$f" ] || fail "no $f in the installation folder"; done
[ "$(readlink "$home/db")" = /var/lib/quorvel ] || fail "db does not lead to /var/lib/quorvel"
desktop-file-validate "$root"/usr/share/applications/quorvel.desktop "$root"/usr/share/applications/quorvel-networking.desktop ||
    fail "the menu entries are not valid"
for f in "$root"/usr/share/applications/*.desktop; do
    exec=$(sed -n 's/^Exec=//p' "$f")
    [ -x "$root$exec" ] || fail "$f starts $exec, which the package does not hold"
    grep -qx 'Icon=quorvel' "$f" || fail "$f names another icon"
done
[ -f "$root/usr/share/icons/hicolor/scalable/apps/quorvel.svg" ] || fail "no icon"
sh -n "$(dirname "$0")/../../packaging/postinst"

# As postinst sets it up: the default database is a copy of the empty one, where db leads.
mkdir -p "$root/var/lib/quorvel" "$scratch/home" "$scratch/run" "$scratch/tmp"
chmod 700 "$scratch/run"
cp "$home/share/data.mdb" "$root/var/lib/quorvel/data.mdb"
ln -sfn "$root/var/lib/quorvel" "$home/db"

export QT_QPA_PLATFORM=offscreen HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config"
export XDG_RUNTIME_DIR="$scratch/run" TMPDIR="$scratch/tmp"
export QUORVEL_MACHINE_REG="$scratch/machine.reg" QUORVEL_USER_REG="$scratch/user.reg"
export QUORVEL_INSTANCE_LOCK="$scratch/instance.lock"

# Waits until $pid has the file $1 open (or mapped, with $2 = maps); fails when it ends.
wait_for() {
    tries=0
    while :; do
        kill -0 "$pid" 2>/dev/null || fail "$3 ended (see its output above)"
        if [ "${2:-}" = maps ]; then
            grep -q "$1" "/proc/$pid/maps" 2>/dev/null && return 0
        else
            for fd in /proc/"$pid"/fd/*; do
                [ "$(readlink "$fd" 2>/dev/null)" = "$1" ] && return 0
            done
        fi
        tries=$((tries + 1))
        [ "$tries" -lt 1200 ] || fail "$3 did not open $1"
        sleep 0.1
    done
}

# Quorvel on the default database: no path stored on this machine.
"$home/quorvel" &
pid=$!
wait_for "$root/var/lib/quorvel/data.mdb" fd "quorvel on the default database"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""

# Quorvel on a fresh copy that the machine's settings name, as Networking stores it.
cp "$home/share/data.mdb" "$scratch/shared.mdb"
printf 'Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\BRM2\\Settings]\n"DBPath"="%s"\n\n' \
    "$scratch/shared.mdb" >"$QUORVEL_MACHINE_REG"
"$home/quorvel" &
pid=$!
wait_for "$scratch/shared.mdb" fd "quorvel on the stored path"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""

# Networking opens no database: it is up once its window system is loaded, and stays.
"$home/networking" &
pid=$!
wait_for libqoffscreen maps "networking"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "networking ended after it started"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
echo "the package installs, passes lintian and desktop-file-validate, and both programs start"
