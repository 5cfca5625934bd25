"""Runs the real tovalen.exe under Wine and sets the service's registry value for it."""

import os
import socket
import subprocess
import time

WINE = os.environ.get("TOVALEN_WINE") or "wine"
EXE = os.environ["TOVALEN_EXE"]
SERVICE_KEY = r"HKLM\SOFTWARE\Wow6432Node\MSI\MSI Center\Component\SDK"
# The same path in the 64-bit view, which the program must not look at.
NATIVE_VIEW_KEY = r"HKLM\SOFTWARE\MSI\MSI Center\Component\SDK"
PORT_VALUE = "Server Port"
DEFAULT_PORT = 32682

# Non-ASCII arguments reach the program as UTF-16 only if Wine reads ours as UTF-8.
_ENVIRONMENT = dict(os.environ, LC_ALL="C.UTF-8")


def _wine(args, timeout):
    # Wine's helpers keep an inherited pipe open for seconds: no pipes, only /dev/null.
    return subprocess.run([WINE, *args], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, timeout=timeout, env=_ENVIRONMENT)


def run_tovalen(*args, timeout=30):
    """Returns the exit status and the seconds the run took."""
    started = time.monotonic()
    completed = _wine([EXE, *args], timeout)
    return completed.returncode, time.monotonic() - started


def set_port_value(data, kind="REG_DWORD", key=SERVICE_KEY):
    if kind in ("REG_DWORD", "REG_QWORD"):
        data = hex(data)
    completed = _wine(["reg", "add", key, "/v", PORT_VALUE, "/t", kind, "/d", str(data), "/f"], 30)
    if completed.returncode != 0:
        raise RuntimeError(f"reg add {key} {kind} {data} failed")


def delete_service_keys():
    for key in (SERVICE_KEY, NATIVE_VIEW_KEY):
        _wine(["reg", "delete", key, "/f"], 30)


def create_service_key_without_value():
    _wine(["reg", "add", SERVICE_KEY, "/f"], 30)


def free_port():
    """A loopback port that nothing listens on right now."""
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def scenario_command(index):
    body = f'{{"Index":{index},"Performance":2,"Fan":0,"KB":-1,"PB":-1,"IsLoad":true}}'
    return bytes([0x68, 0, 0, 0, 0, 0x12]) + body.encode("ascii")
