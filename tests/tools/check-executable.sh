#!/usr/bin/env bash
# Holds what a user's PC gets: a small file that needs no DLL beyond the system's own.
set -euo pipefail
exe=${1:?tovalen.exe}
objdump=${2:-x86_64-w64-mingw32-objdump}
limit=$((256 * 1024))
# System DLLs this program may import; anything else (a MinGW runtime DLL above all) fails.
# user32 is bound at run time, by the notification area alone, so it may not appear here.
allowed='^(kernel32|msvcrt|advapi32|shell32|ole32|ws2_32)\.dll$'

status=0
size=$(stat -c %s "$exe")
echo "size: $size bytes (limit $limit)"
if [ "$size" -ge "$limit" ]; then
    echo "FAIL: larger than 256 KiB"
    status=1
fi

headers=$("$objdump" -p "$exe")
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || { echo "FAIL: not a GUI-subsystem program"; status=1; }
grep -q 'file format pei-x86-64' <<<"$("$objdump" -f "$exe")" || { echo "FAIL: not x64"; status=1; }
if "$objdump" -h "$exe" | grep -q '\.debug'; then
    echo "FAIL: not stripped"
    status=1
fi

dlls=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
[ -n "$dlls" ] || { echo "FAIL: no import table found"; status=1; }
while read -r dll; do
    [ -n "$dll" ] || continue
    if grep -qiE "$allowed" <<<"$dll"; then
        echo "imports: $dll"
    else
        echo "FAIL: imports $dll, which is not a system DLL this program may use"
        status=1
    fi
done <<<"$dlls"
# shell32 may be imported, but not the notification area's entry point: it is bound at run time.
if grep -qw 'Shell_NotifyIconW' <<<"$headers"; then
    echo "FAIL: imports Shell_NotifyIconW, which is bound at its first call"
    status=1
fi
exit $status
