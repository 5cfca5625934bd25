"""Runs the real tovalen.exe under Wine and sets the service's registry value for it.

Every Wine program runs with its output kept in files (a pipe would be held open by Wine's
helpers for seconds), and a failure names what Wine printed. tovalen.exe itself is started
through the launcher, which reports the program's own exit status: when Wine cannot start or
run the program, the case fails and says so, whatever status came back.
"""

import collections
import os
import platform
import pwd
import re
import socket
import subprocess
import tempfile
import time

from stand_in_service import StandInService

# Without address randomisation: now and then the heap of Wine's loader lands where Wine must
# map its shared user data, and the program does not start ("failed to map the shared user
# data", about once in 2000 starts).
WINE = ["setarch", platform.machine(), "--addr-no-randomize",
        os.environ.get("TOVALEN_WINE") or "wine"]
EXE = os.environ["TOVALEN_EXE"]
LAUNCHER = os.environ["TOVALEN_LAUNCHER"]
DRIVER = os.environ.get("TOVALEN_TRAY_DRIVER", "")
PREFIX = os.environ["WINEPREFIX"]
SERVICE_KEY = r"HKLM\SOFTWARE\Wow6432Node\MSI\MSI Center\Component\SDK"
# The same path in the 64-bit view, which the program must not look at.
NATIVE_VIEW_KEY = r"HKLM\SOFTWARE\MSI\MSI Center\Component\SDK"
PORT_VALUE = "Server Port"
DEFAULT_PORT = 32682

# Where the program keeps the last scenario for the prefix's user.
LAST_SCENARIO_FILE = os.path.join(
    PREFIX, "drive_c", "users", pwd.getpwuid(os.getuid()).pw_name, "AppData", "Roaming",
    "Tovalen", "last.txt")


class WineFailure(AssertionError):
    """Wine could not start or run a program to its end: no outcome of the program's own."""


class PortTaken(AssertionError):
    """A port the tests need is held by another program on this machine."""


def _session_display():
    """The display of the test run's Wine session, where the notification area lives."""
    try:
        with open(PREFIX + ".session") as session:
            for line in session:
                if line.startswith("display="):
                    return line.strip().split("=", 1)[1]
    except OSError:
        pass
    return os.environ.get("DISPLAY", "")


DISPLAY = _session_display()
# Non-ASCII arguments reach the program as UTF-16 only if Wine reads ours as UTF-8.
_ENVIRONMENT = dict(os.environ, LC_ALL="C.UTF-8", DISPLAY=DISPLAY)


def _windows_path(path):
    """The path as the program's own calls take it: Wine's drive Z: is the Unix root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class _Output:
    """Two files that take a Wine program's standard output and standard error."""

    def __init__(self):
        self.stdout = tempfile.TemporaryFile()
        self.stderr = tempfile.TemporaryFile()

    def text(self, which):
        which.seek(0)
        return which.read().decode("utf-8", "replace")

    def printed(self):
        """What Wine and the program printed, for a failure message."""
        out, err = self.text(self.stdout).strip(), self.text(self.stderr).strip()
        return "\n".join(part for part in (out, err) if part) or "(nothing)"

    def close(self):
        self.stdout.close()
        self.stderr.close()


def _wine(args, timeout):
    """Runs a Wine program to its end; returns its status and what it printed."""
    output = _Output()
    try:
        completed = subprocess.run([*WINE, *args], stdin=subprocess.DEVNULL, stdout=output.stdout,
                                   stderr=output.stderr, timeout=timeout, env=_ENVIRONMENT)
        return completed.returncode, output.printed()
    except subprocess.TimeoutExpired:
        raise WineFailure(f"wine {' '.join(args)} did not end within {timeout} s; it printed:\n"
                          f"{output.printed()}") from None
    finally:
        output.close()


def _tovalen_pids():
    """The Linux processes of every tovalen.exe running in this prefix."""
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                program = cmdline.read().split(b"\0", 1)[0].decode("utf-8", "replace")
            with open(f"/proc/{entry}/environ", "rb") as environ:
                in_prefix = f"WINEPREFIX={PREFIX}".encode() in environ.read().split(b"\0")
        except OSError:
            continue
        if in_prefix and re.split(r"[\\/]", program)[-1].lower() == "tovalen.exe":
            pids.append(int(entry))
    return pids


def _exit_status(report, returncode, printed, what):
    """The program's own exit status from the launcher's report, or a WineFailure."""
    found = re.search(r"^exit status (\d+)\r?$", report, re.MULTILINE)
    if returncode != 0 or not found:
        raise WineFailure(f"Wine did not run {what} to its end (wine's status {returncode}); "
                          f"it printed:\n{printed}")
    status = int(found.group(1))
    # The program ends with 0, 1 or 2 and nothing else; any other status is a crash.
    if status > 2:
        raise WineFailure(f"{what} ended with status {status:#x}, a crash; Wine printed:\n{printed}")
    return status


Run = collections.namedtuple("Run", "status seconds ended")


def _launched(args):
    """The Wine command that starts tovalen.exe with `args` through the launcher."""
    return [*WINE, LAUNCHER, _windows_path(EXE), *args]


def run_tovalen(*args, timeout=30):
    """Runs the program to its end: its exit status, the seconds it took and when it ended."""
    output = _Output()
    started = time.monotonic()
    try:
        completed = subprocess.run(_launched(args), stdin=subprocess.DEVNULL, stdout=output.stdout,
                                   stderr=output.stderr, timeout=timeout, env=_ENVIRONMENT)
    except subprocess.TimeoutExpired:
        for pid in _tovalen_pids():
            os.kill(pid, 9)
        raise WineFailure(f"tovalen.exe {args!r} did not end within {timeout} s; Wine printed:\n"
                          f"{output.printed()}") from None
    ended = time.monotonic()
    try:
        status = _exit_status(output.text(output.stdout), completed.returncode, output.printed(),
                              f"tovalen.exe {args!r}")
    finally:
        output.close()
    return Run(status, ended - started, ended)


class TrayProcess:
    """tovalen.exe started without waiting for it; the caller ends it."""

    def __init__(self, *args):
        self._output = _Output()
        before = set(_tovalen_pids())
        self._launcher = subprocess.Popen(_launched(args), stdin=subprocess.DEVNULL,
                                          stdout=self._output.stdout, stderr=self._output.stderr,
                                          env=_ENVIRONMENT)
        self.pid = None
        deadline = time.monotonic() + 15
        while self.pid is None and time.monotonic() < deadline:
            if self._launcher.poll() is not None:
                break
            started = set(_tovalen_pids()) - before
            self.pid = min(started) if started else None
            time.sleep(0.05)
        if self.pid is None:
            printed = self.printed()
            self.kill()
            raise WineFailure(f"tovalen.exe did not start; Wine printed:\n{printed}")

    def printed(self):
        return self._output.printed()

    def running(self):
        return self._launcher.poll() is None

    def wait(self, timeout=20):
        """The program's own exit status once it has ended."""
        try:
            returncode = self._launcher.wait(timeout)
        except subprocess.TimeoutExpired:
            raise WineFailure(f"tovalen.exe did not end within {timeout} s; Wine printed:\n"
                              f"{self.printed()}") from None
        return _exit_status(self._output.text(self._output.stdout), returncode, self.printed(),
                            "tovalen.exe")

    def kill(self):
        if self.pid is not None:
            try:
                os.kill(self.pid, 9)
            except ProcessLookupError:
                pass
        if self._launcher.poll() is None:
            self._launcher.kill()
        self._launcher.wait(10)


def drive(*args, timeout=30):
    """Runs one step of the tray driver; True when it worked. Wine's failure to run the
    driver at all is a WineFailure."""
    status, printed = _wine([DRIVER, *args], timeout)
    if status not in (0, 3):
        raise WineFailure(f"tray driver {' '.join(args)} ended with {status}; Wine printed:\n"
                          f"{printed}")
    return status == 0


def set_port_value(data, kind="REG_DWORD", key=SERVICE_KEY):
    if kind in ("REG_DWORD", "REG_QWORD"):
        data = hex(data)
    status, printed = _wine(["reg", "add", key, "/v", PORT_VALUE, "/t", kind, "/d", str(data),
                             "/f"], 30)
    if status != 0:
        raise WineFailure(f"reg add {key} {kind} {data} ended with {status}; Wine printed:\n"
                          f"{printed}")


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


def port_holder(port):
    """Which processes hold a TCP socket on `port`, as far as /proc tells."""
    inodes = set()
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            with open(table) as sockets:
                lines = sockets.read().splitlines()[1:]
        except OSError:
            continue
        for line in lines:
            fields = line.split()
            if int(fields[1].rsplit(":", 1)[1], 16) == port and fields[9] != "0":
                inodes.add(f"socket:[{fields[9]}]")
    holders = []
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            links = {os.readlink(f"/proc/{entry}/fd/{fd}") for fd in os.listdir(f"/proc/{entry}/fd")}
            if links & inodes:
                with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                    command = cmdline.read().replace(b"\0", b" ").decode("utf-8", "replace")
                holders.append(f"process {entry} ({command.strip()})")
        except OSError:
            continue
    return ", ".join(holders) or "a process this user cannot see"


def listen_on(port=0, **options):
    """A started stand-in service on `port`; fails at once, naming the holder, when another
    program has the port."""
    try:
        return StandInService(port, **options).__enter__()
    except OSError as error:
        raise PortTaken(f"127.0.0.1:{port} is taken ({error.strerror}) by {port_holder(port)}; "
                        "these tests need it free, or a network of their own as "
                        "scripts/test.sh gives them") from None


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


def thread_wake_ups(pid):
    """For each thread of the process, how often it has been scheduled in: a thread that
    polls wakes up at every turn, however little it then does."""
    counts = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as status:
                counts[task] = sum(int(line.split()[1]) for line in status
                                   if line.startswith(("voluntary_ctxt_switches",
                                                       "nonvoluntary_ctxt_switches")))
        except OSError:
            continue  # a thread that ended meanwhile
    return counts
