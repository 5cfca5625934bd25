# Sourced by run.sh and screenshot.sh: builds the program, then gives it a Wine session of
# its own (build/run) with a stand-in for the service on the default port, which prints
# every command it receives. Everything started here is stopped on exit, by process id.

cmake --preset windows-release >/dev/null &&
    cmake --build --preset windows-release --target tovalen tovalen_tray_driver >/dev/null ||
    exit 1
bin=$PWD/build/windows-release/bin
exe=$bin/tovalen.exe
driver=$bin/tovalen_tray_driver.exe
prefix=$PWD/build/run/wineprefix
last_scenario_file=$prefix/drive_c/users/$(id -un)/AppData/Roaming/Tovalen/last.txt
mkdir -p "$(dirname "$prefix")"

service_pid=""
tray_pid=""
demo_stop() {
    [ -n "$tray_pid" ] && kill "$tray_pid" 2>/dev/null
    [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null && wait "$service_pid" 2>/dev/null
    tests/tools/wine-session.sh stop "$prefix" >/dev/null
}
trap demo_stop EXIT

# demo_start [display]: on that display, or on a virtual one of our own.
demo_start() {
    tests/tools/wine-session.sh start "$prefix" "$@" >/dev/null || exit 1
    # shellcheck source=/dev/null
    . "$prefix.session"
    export WINEPREFIX=$prefix WINEDEBUG=-all DISPLAY=$display LC_ALL=C.UTF-8
    python3 -u tests/tools/stand_in_service.py --port 32682 &
    service_pid=$!
    sleep 0.5
}

# drive <step...>: plays the shell and the user through the tray driver.
drive() {
    wine "$driver" "$@" </dev/null >/dev/null 2>&1
}

# choose <downs>: opens the menu and picks the item that many Down presses away.
choose() {
    local keys=()
    for _ in $(seq "$1"); do keys+=(down); done
    drive click && drive wait-menu 5000 && drive keys "${keys[@]}" return && drive wait-no-menu 5000
}

describe_status() {
    case $1 in
    0) echo "tovalen.exe exited with status 0 (${2:-the command was handed to the connection to the service})" ;;
    1) echo "tovalen.exe exited with status 1 (sending failed)" ;;
    2) echo "tovalen.exe exited with status 2 (the argument names no scenario)" ;;
    *) echo "tovalen.exe exited with status $1" ;;
    esac
}
