"""tovalen.exe without arguments: the notification area, driven as a user would drive it."""

import os
import time
import unittest

from harness import (delete_service_keys, drive, free_port, processor_ticks, read_last_scenario,
                     scenario_command, set_port_value, start_tovalen, write_last_scenario)
from stand_in_service import StandInService

# Down presses from an unselected menu to each item; the separator is skipped.
MENU_POSITIONS = {"Extreme Performance": 1, "Balanced": 2, "ECO / Silent": 3, "Zakończ": 4}


class TrayProgram:
    def __init__(self, test):
        self.test = test
        self.process = start_tovalen()
        test.addCleanup(self.kill)
        test.assertTrue(drive("wait-window", "15000"), "no TovalenWnd window appeared")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(10)

    def open_menu(self, event="0x0202"):
        self.test.assertTrue(drive("click", event))
        self.test.assertTrue(drive("wait-menu", "5000"), "the menu did not open")

    def choose(self, item):
        self.open_menu()
        self.test.assertTrue(drive("keys", *["down"] * MENU_POSITIONS[item], "return"))
        self.test.assertTrue(drive("wait-no-menu", "5000"))

    def exit_status(self, timeout=20):
        return self.process.wait(timeout)

    def running(self):
        return self.process.poll() is None


def wait_for_file(expected, timeout=5.0):
    deadline = time.monotonic() + timeout
    while read_last_scenario() != expected and time.monotonic() < deadline:
        time.sleep(0.1)
    return read_last_scenario()


class TrayTest(unittest.TestCase):
    def setUp(self):
        self.service = StandInService().__enter__()
        self.addCleanup(self.service.stop)
        set_port_value(self.service.port)
        self.addCleanup(delete_service_keys)
        write_last_scenario(None)
        self.addCleanup(write_last_scenario, None)

    def test_a_choice_is_sent_and_remembered_and_the_exit_item_ends_the_program(self):
        write_last_scenario(b"4")
        tray = TrayProgram(self)
        # The saved scenario is only shown: nothing reaches the service until a choice.
        self.assertEqual(self.service.wait_for_connections(1, timeout=1.0), [])

        tray.choose("Extreme Performance")
        [first] = self.service.wait_for_connections(1)
        self.assertEqual(first.received, scenario_command(1))
        self.assertEqual(wait_for_file(b"1"), b"1")

        tray.choose("ECO / Silent")
        self.assertEqual(self.service.wait_for_connections(2)[1].received, scenario_command(4))
        self.assertEqual(wait_for_file(b"4"), b"4")

        tray.choose("Zakończ")
        self.assertEqual(tray.exit_status(), 0)
        self.assertTrue(drive("wait-no-window", "1000"))
        self.assertEqual(len(self.service.connections), 2, "the exit item sends nothing")

    def test_with_the_service_down_nothing_is_saved_and_the_program_keeps_running(self):
        set_port_value(free_port())
        write_last_scenario(b"2")
        tray = TrayProgram(self)
        tray.choose("Extreme Performance")
        time.sleep(1.0)
        self.assertEqual(read_last_scenario(), b"2")
        self.assertTrue(tray.running())
        # Still answering: the menu opens again.
        tray.open_menu("0x0205")
        self.assertTrue(drive("keys", "escape"))
        self.assertTrue(drive("wait-no-menu", "5000"))
        self.assertTrue(drive("close"))
        self.assertEqual(tray.exit_status(), 0)

    def test_dismissing_the_menu_changes_nothing(self):
        tray = TrayProgram(self)
        tray.open_menu("0x007B")
        self.assertTrue(drive("keys", "escape"))
        self.assertTrue(drive("wait-no-menu", "5000"))
        time.sleep(0.5)
        self.assertEqual(self.service.connections, [])
        self.assertIsNone(read_last_scenario())
        self.assertTrue(tray.running())

    def test_close_and_quit_messages_end_the_program_with_status_zero(self):
        for step in ("close", "quit-thread"):
            with self.subTest(step=step):
                tray = TrayProgram(self)
                self.assertTrue(drive(step))
                self.assertEqual(tray.exit_status(), 0)

    def test_an_idle_program_uses_no_processor_time(self):
        tray = TrayProgram(self)
        time.sleep(1.0)
        before = processor_ticks(tray.process.pid)
        time.sleep(4.0)
        used = processor_ticks(tray.process.pid) - before
        # No timers, no polling: at most one clock tick of noise in four seconds.
        self.assertLessEqual(used, 1, f"{used} ticks of {os.sysconf('SC_CLK_TCK')} per second")
        self.assertTrue(drive("close"))
        self.assertEqual(tray.exit_status(), 0)


if __name__ == "__main__":
    unittest.main()
