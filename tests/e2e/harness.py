"""Runs the real tovalen.exe under Wine and sets the service's registry value for it.

Every Wine program runs with its output kept in files (a pipe would be held open by Wine's
helpers for seconds), and a failure names what Wine printed. tovalen.exe itself is started
through the launcher, which reports the program's own exit status and times: when Wine cannot
start or run the program, the case fails and says so, whatever status came back.

A start that never reached the program (no report of the program's own, and Wine printed its
own start failure) is tried once more, and the retry is logged; a program that started and
then failed is never tried again.
"""

import collections
import os
import platform
import pwd
import re
import socket
import subprocess
import sys
import tempfile
import time

from stand_in_service import StandInService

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


def _session():
    """What the test run's Wine session recorded (see tests/tools/wine-session.sh)."""
    values = {}
    try:
        with open(PREFIX + ".session") as session:
            for line in session:
                name, _, value = line.strip().partition("=")
                values[name] = value
    except OSError:
        pass
    return values


_SESSION = _session()
# The display of the session, where the notification area lives.
DISPLAY = _SESSION.get("display") or os.environ.get("DISPLAY", "")
# Without address randomisation where the session found that it can be switched off: now and
# then the heap of Wine's loader lands where Wine must map its shared user data, and the
# program does not start (about once in 2000 starts).
WINE = [*(["setarch", platform.machine(), "--addr-no-randomize"]
          if _SESSION.get("addr_no_randomize") == "yes" else []),
        os.environ.get("TOVALEN_WINE") or "wine"]
# Where every retried start is noted, for the test command's summary.
RETRY_LOG = PREFIX + ".retries"
# How Wine says that it could not start a program at all, alone on its line or after the
# channel of a debug message: "err:virtual:virtual_alloc_first_teb wine: failed to map the
# shared user data: c0000018".
_START_FAILURE = re.compile(r"^.*\bwine: (failed|could not|cannot|unable)\b.*$",
                            re.MULTILINE | re.IGNORECASE)
# Non-ASCII arguments reach the program as UTF-16 only if Wine reads ours as UTF-8.
_ENVIRONMENT = dict(os.environ, LC_ALL="C.UTF-8", DISPLAY=DISPLAY)


def _windows_path(path):
    """The path as the program's own calls take it: Wine's drive Z: is the Unix root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class _Output:
    """Two files that take a Wine program's standard output and standard error. They are read
    without moving the offset they share with the program, which may still be writing; once
    closed, what they held last is kept."""

    def __init__(self):
        self.stdout = tempfile.TemporaryFile()
        self.stderr = tempfile.TemporaryFile()
        self._kept = None

    def _texts(self):
        if self._kept is not None:
            return self._kept
        return tuple(os.pread(f.fileno(), os.fstat(f.fileno()).st_size, 0)
                     .decode("utf-8", "replace") for f in (self.stdout, self.stderr))

    def out(self):
        return self._texts()[0]

    def err(self):
        return self._texts()[1]

    def printed(self):
        """What Wine and the program printed, for a failure message."""
        return "\n".join(part.strip() for part in self._texts() if part.strip()) or "(nothing)"

    def close(self):
        if self._kept is None:
            self._kept = self._texts()
            self.stdout.close()
            self.stderr.close()


def _start_failure(output, reached):
    """Wine's own word that it could not start the program, when the program's output shows
    it never ran (`reached` tells from its standard output); otherwise None."""
    if reached(output.out()):
        return None
    found = _START_FAILURE.search(output.err())
    return found.group(0).strip() if found else None


def _log_retry(what, failure):
    line = f"Wine did not start {what} ({failure}); retrying once"
    print(f"harness: {line}", file=sys.stderr, flush=True)
    with open(RETRY_LOG, "a") as log:
        log.write(f"{line}\n")


def _printed_something(out):
    return bool(out.strip())


def _launcher_reached(out):
    """Whether the launcher has reported its program: it prints "started" once it runs."""
    return re.search(r"^started\r?$", out, re.MULTILINE) is not None


def _run(command, what, timeout, reached, on_timeout=lambda: None):
    """Runs a Wine command to its end: Wine's status and the command's output, closed. A start
    that never reached the program (`reached` tells from its standard output) is tried once
    more."""
    for attempt in (1, 2):
        output = _Output()
        try:
            completed = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=output.stdout,
                                       stderr=output.stderr, timeout=timeout, env=_ENVIRONMENT)
        except subprocess.TimeoutExpired:
            on_timeout()
            raise WineFailure(f"{what} did not end within {timeout} s; Wine printed:\n"
                              f"{output.printed()}") from None
        finally:
            output.close()
        failure = completed.returncode != 0 and _start_failure(output, reached)
        if attempt == 1 and failure:
            _log_retry(what, failure)
            continue
        return completed.returncode, output


def _wine(args, timeout):
    """Runs a Wine program to its end: its status, its standard output, and all it and Wine
    printed."""
    status, output = _run([*WINE, *args], f"wine {' '.join(args)}", timeout, _printed_something)
    return status, output.out(), output.printed()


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


# The program's own exit status, the seconds it ran, and when it ended on the wall clock
# (time.time()), which programs under Wine share: all from the launcher, which sees only the
# program, not Wine's start and wind-up around it.
Run = collections.namedtuple("Run", "status seconds ended")


def _report(output, returncode, what):
    """What the launcher reported of the program as a Run, or a WineFailure."""
    report, printed = output.out(), output.printed()
    found = re.search(r"^exit status (\d+)\r?$", report, re.MULTILINE)
    if returncode != 0 or not found:
        raise WineFailure(f"Wine did not run {what} to its end (wine's status {returncode}); "
                          f"it printed:\n{printed}")
    status = int(found.group(1))
    # The program ends with 0, 1 or 2 and nothing else; any other status is a crash.
    if status > 2:
        raise WineFailure(f"{what} ended with status {status:#x}, a crash; Wine printed:\n{printed}")
    ran = re.search(r"^ran ([0-9.]+) s\r?$", report, re.MULTILINE)
    ended = re.search(r"^ended at ([0-9.]+)\r?$", report, re.MULTILINE)
    if not ran or not ended:
        raise WineFailure(f"the launcher could not time {what}; it printed:\n{printed}")
    return Run(status, float(ran.group(1)), float(ended.group(1)))


def _launched(args):
    """The Wine command that starts tovalen.exe with `args` through the launcher."""
    return [*WINE, LAUNCHER, _windows_path(EXE), *args]


def _kill_tovalen():
    for pid in _tovalen_pids():
        os.kill(pid, 9)


def run_tovalen(*args, timeout=30):
    """Runs the program to its end and returns the launcher's Run of it."""
    what = f"tovalen.exe {args!r}"
    returncode, output = _run(_launched(args), what, timeout, _launcher_reached, _kill_tovalen)
    return _report(output, returncode, what)


class TrayProcess:
    """tovalen.exe started without waiting for it; the caller ends it."""

    def __init__(self, *args):
        what = f"tovalen.exe {args!r}"
        for attempt in (1, 2):
            if self._start(args):
                return
            self.kill()
            failure = self._launcher.returncode != 0 and _start_failure(self._output,
                                                                       _launcher_reached)
            if attempt == 1 and failure:
                _log_retry(what, failure)
                continue
            raise WineFailure(f"{what} did not start; Wine printed:\n{self.printed()}")

    def _start(self, args):
        """Starts the launcher; True once the program runs, False when it did not in time."""
        self._output = _Output()
        before = set(_tovalen_pids())
        self._launcher = subprocess.Popen(_launched(args), stdin=subprocess.DEVNULL,
                                          stdout=self._output.stdout, stderr=self._output.stderr,
                                          env=_ENVIRONMENT)
        self.pid = None
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            started = set(_tovalen_pids()) - before
            if started and _launcher_reached(self._output.out()):
                self.pid = min(started)
                return True
            if self._launcher.poll() is not None:
                return False
            time.sleep(0.05)
        return False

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
        self._output.close()
        return _report(self._output, returncode, "tovalen.exe").status

    def kill(self):
        if self.pid is not None:
            try:
                os.kill(self.pid, 9)
            except ProcessLookupError:
                pass
        if self._launcher.poll() is None:
            self._launcher.kill()
        self._launcher.wait(10)
        self._output.close()


def drive_report(*args, timeout=30):
    """Runs one step of the tray driver: what it printed when the step worked, None when it
    found nothing to act on. Wine's failure to run the driver at all is a WineFailure."""
    status, out, printed = _wine([DRIVER, *args], timeout)
    if status not in (0, 3):
        raise WineFailure(f"tray driver {' '.join(args)} ended with {status}; Wine printed:\n"
                          f"{printed}")
    return out if status == 0 else None


def drive(*args, timeout=30):
    """Runs one step of the tray driver; True when it worked."""
    return drive_report(*args, timeout=timeout) is not None


def set_port_value(data, kind="REG_DWORD", key=SERVICE_KEY):
    if kind in ("REG_DWORD", "REG_QWORD"):
        data = hex(data)
    status, _, printed = _wine(["reg", "add", key, "/v", PORT_VALUE, "/t", kind, "/d", str(data),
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
