"""Runs the real tovalen.exe under Wine and sets the service's registry value for it."""

import os
import pwd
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

DRIVER = os.environ.get("TOVALEN_TRAY_DRIVER", "")
# Where the program keeps the last scenario for the prefix's user.
LAST_SCENARIO_FILE = os.path.join(
    os.environ["WINEPREFIX"], "drive_c", "users", pwd.getpwuid(os.getuid()).pw_name, "AppData",
    "Roaming", "Tovalen", "last.txt")


def _session_display():
    """The display of the test run's Wine session, where the notification area lives."""
    try:
        with open(os.environ["WINEPREFIX"] + ".session") as session:
            for line in session:
                if line.startswith("display="):
                    return line.strip().split("=", 1)[1]
    except OSError:
        pass
    return os.environ.get("DISPLAY", "")


# Non-ASCII arguments reach the program as UTF-16 only if Wine reads ours as UTF-8.
_ENVIRONMENT = dict(os.environ, LC_ALL="C.UTF-8", DISPLAY=_session_display())


def _wine(args, timeout):
    # Wine's helpers keep an inherited pipe open for seconds: no pipes, only /dev/null.
    return subprocess.run([WINE, *args], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, timeout=timeout, env=_ENVIRONMENT)


def run_tovalen(*args, timeout=30):
    """Returns the exit status and the seconds the run took."""
    started = time.monotonic()
    completed = _wine([EXE, *args], timeout)
    return completed.returncode, time.monotonic() - started


def start_tovalen(*args):
    """Starts the program without waiting for it; the caller ends it."""
    return subprocess.Popen([WINE, EXE, *args], stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            env=_ENVIRONMENT)


def drive(*args, timeout=30):
    """Runs the tray driver; True when the step worked."""
    return _wine([DRIVER, *args], timeout).returncode == 0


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


def write_last_scenario(content):
    """Puts `content` (bytes) in the last-scenario file, or removes it for None."""
    if content is None:
        try:
            os.remove(LAST_SCENARIO_FILE)
        except FileNotFoundError:
            pass
        return
    os.makedirs(os.path.dirname(LAST_SCENARIO_FILE), exist_ok=True)
    with open(LAST_SCENARIO_FILE, "wb") as file:
        file.write(content)


def read_last_scenario():
    try:
        with open(LAST_SCENARIO_FILE, "rb") as file:
            return file.read()
    except FileNotFoundError:
        return None


def processor_ticks(pid):
    """User and system time the process has used, in clock ticks."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])
