"""A Wine start that never reached its program is tried once more; nothing else is.

Both ways of starting Windows programs in the tests, the harness and wine-run.sh, run here
with a stand-in for Wine that plays, call after call, what each case tells it: Wine failing
to start the program, the program starting and then failing, or the program running.
No Wine is needed.
"""

import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

WORK = tempfile.mkdtemp(prefix="tovalen-start-retries-")
FAKE_WINE = os.path.join(WORK, "wine")
PLAN = os.path.join(WORK, "plan")
CALLS = os.path.join(WORK, "calls")
os.environ.update(WINEPREFIX=os.path.join(WORK, "prefix"), TOVALEN_WINE=FAKE_WINE,
                  TOVALEN_EXE=os.path.join(WORK, "tovalen.exe"),
                  TOVALEN_LAUNCHER=os.path.join(WORK, "launcher.exe"))

import harness  # noqa: E402  (reads the environment above)

WINE_RUN = pathlib.Path(__file__).resolve().parents[1] / "tools" / "wine-run.sh"
# As Wine printed it when it could not start a program here.
START_FAILURE = ("err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: "
                 "c0000018")

# What the stand-in does in one call: standard output, standard error, status.
CALL = {
    "no start": ("", START_FAILURE, 1),
    "launcher without its program": ("not started: error 1359", START_FAILURE, 125),
    "program started, then failed": ("started", START_FAILURE, 1),
    "test program printed, then failed": ("Running main()", START_FAILURE, 1),
    "failure of another kind": ("", "err:module:import_dll failed", 1),
    "program ran": ("started\nexit status 1\nran 0.2 s\nended at 1000.5", "", 0),
    "test program ran": ("[  PASSED  ] 1 test.", "", 0),
}


def write_fake_wine():
    with open(FAKE_WINE, "w") as script:
        script.write(f"""#!/bin/sh
echo call >>'{CALLS}'
step=$(head -n 1 '{PLAN}')
sed -i 1d '{PLAN}'
case $step in
""")
        for name, (out, err, status) in CALL.items():
            script.write(f"'{name}') printf '%s' '{out}'; printf '%s\\n' '{err}' >&2; "
                         f"exit {status} ;;\n")
        script.write("esac\nexit 99\n")
    os.chmod(FAKE_WINE, 0o755)


def tearDownModule():
    shutil.rmtree(WORK, ignore_errors=True)


class StartRetryTest(unittest.TestCase):
    def setUp(self):
        write_fake_wine()
        os.makedirs(os.environ["WINEPREFIX"], exist_ok=True)
        for path in (CALLS, harness.RETRY_LOG):
            if os.path.exists(path):
                os.remove(path)

    def play(self, *steps):
        with open(PLAN, "w") as plan:
            plan.write("".join(f"{step}\n" for step in steps))

    def calls(self):
        with open(CALLS) as calls:
            return len(calls.readlines())

    def retries(self):
        try:
            with open(harness.RETRY_LOG) as log:
                return log.readlines()
        except FileNotFoundError:
            return []

    # steps the stand-in plays, whether the program's result comes back, and how many calls
    HARNESS_CASES = [
        (("no start", "program ran"), True, 2),
        (("launcher without its program", "program ran"), True, 2),
        (("no start", "no start"), False, 2),
        (("program started, then failed", "program ran"), False, 1),
        (("failure of another kind", "program ran"), False, 1),
    ]

    def test_the_harness_retries_only_a_start_that_never_reached_the_program(self):
        for steps, ran, calls in self.HARNESS_CASES:
            with self.subTest(steps=steps):
                self.setUp()
                self.play(*steps)
                if ran:
                    self.assertEqual(harness.run_tovalen("eco"), harness.Run(1, 0.2, 1000.5))
                else:
                    with self.assertRaises(harness.WineFailure) as failure:
                        harness.run_tovalen("eco")
                    # The failure shows what Wine printed in the last attempt.
                    self.assertIn(CALL[steps[calls - 1]][1], str(failure.exception))
                self.assertEqual(self.calls(), calls)
                self.assertEqual(len(self.retries()), calls - 1)
                for line in self.retries():
                    self.assertIn(START_FAILURE, line)

    # steps, wine-run.sh's status, and how many calls
    WINE_RUN_CASES = [
        (("no start", "test program ran"), 0, 2),
        (("no start", "no start"), 1, 2),
        (("test program printed, then failed", "test program ran"), 1, 1),
        (("failure of another kind", "test program ran"), 1, 1),
    ]

    def test_wine_run_retries_only_a_start_that_never_reached_the_program(self):
        for steps, status, calls in self.WINE_RUN_CASES:
            with self.subTest(steps=steps):
                self.setUp()
                self.play(*steps)
                completed = subprocess.run([WINE_RUN, "tests.exe"], stdin=subprocess.DEVNULL,
                                           capture_output=True, text=True, timeout=30)
                self.assertEqual(completed.returncode, status, completed.stderr)
                self.assertEqual(self.calls(), calls)
                self.assertEqual(len(self.retries()), calls - 1)
                # What Wine printed is shown, and so is each retry.
                self.assertIn(CALL[steps[0]][1], completed.stderr)
                self.assertEqual(completed.stderr.count("retrying once"), calls - 1)


if __name__ == "__main__":
    unittest.main()
