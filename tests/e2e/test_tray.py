"""tovalen.exe without arguments: the notification area, driven as a user would drive it."""

import os
import time
import unittest

import tray_screen
from harness import (TrayProcess, delete_service_keys, drive, free_port, listen_on,
                     processor_ticks, read_last_scenario, scenario_command, set_port_value,
                     thread_wake_ups, write_last_scenario)

# Down presses from an unselected menu to each item; the separator is skipped.
MENU_POSITIONS = {"Extreme Performance": 1, "Balanced": 2, "ECO / Silent": 3, "Zakończ": 4}


class TrayProgram:
    """The program in the notification area, and the tray driver's way to reach it: the
    icon's callback message posted straight to its window."""

    def __init__(self, test):
        self.test = test
        self.process = TrayProcess()
        test.addCleanup(self.process.kill)
        self.step("wait-window", "15000", failure="no TovalenWnd window appeared")

    def step(self, *args, failure=None):
        if not drive(*args):
            self.test.fail(f"{failure or 'tray driver ' + ' '.join(args) + ' found nothing'}; "
                           f"tovalen.exe printed:\n{self.process.printed()}")

    def open_menu(self, event="0x0202"):
        self.step("click", event)
        self.step("wait-menu", "5000", failure="the menu did not open")

    def pick(self, item):
        """Chooses an item of the open menu with the keyboard."""
        self.step("keys", *["down"] * MENU_POSITIONS[item], "return")
        self.step("wait-no-menu", "5000", failure="the menu stayed open")

    def choose(self, item):
        self.open_menu()
        self.pick(item)

    def exit_status(self, timeout=20):
        return self.process.wait(timeout)

    def running(self):
        return self.process.running()


def wait_for_file(expected, timeout=5.0):
    deadline = time.monotonic() + timeout
    while read_last_scenario() != expected and time.monotonic() < deadline:
        time.sleep(0.1)
    return read_last_scenario()


class TrayTest(unittest.TestCase):
    def setUp(self):
        self.service = listen_on()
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
        tray.step("wait-no-window", "1000", failure="the window outlived the program")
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
        tray.step("keys", "escape")
        tray.step("wait-no-menu", "5000", failure="Escape did not close the menu")
        tray.step("close")
        self.assertEqual(tray.exit_status(), 0)

    def test_dismissing_the_menu_changes_nothing(self):
        tray = TrayProgram(self)
        tray.open_menu("0x007B")
        tray.step("keys", "escape")
        tray.step("wait-no-menu", "5000", failure="Escape did not close the menu")
        time.sleep(0.5)
        self.assertEqual(self.service.connections, [])
        self.assertIsNone(read_last_scenario())
        self.assertTrue(tray.running())

    def test_close_and_quit_messages_end_the_program_with_status_zero(self):
        for step in ("close", "quit-thread"):
            with self.subTest(step=step):
                tray = TrayProgram(self)
                tray.step(step)
                self.assertEqual(tray.exit_status(), 0)

    def test_an_idle_program_neither_wakes_up_nor_uses_the_processor(self):
        tray = TrayProgram(self)
        time.sleep(1.0)
        ticks = processor_ticks(tray.process.pid)
        wake_ups = thread_wake_ups(tray.process.pid)
        time.sleep(4.0)
        used = processor_ticks(tray.process.pid) - ticks
        woke = sum(count - wake_ups.get(thread, 0)
                   for thread, count in thread_wake_ups(tray.process.pid).items())
        # No timers, no polling: a loop that looked for messages every 50 ms would wake up 80
        # times in these four seconds, and a busy one would use them all.
        self.assertLessEqual(woke, 10, f"{woke} wake-ups of its threads in 4 s")
        self.assertLessEqual(used, 1, f"{used} ticks of {os.sysconf('SC_CLK_TCK')} per second")
        tray.step("close")
        self.assertEqual(tray.exit_status(), 0)


class RealTrayTest(unittest.TestCase):
    """The icon in Wine's tray window, looked at and clicked with the real mouse on the X
    display: only a program whose icon is really there can be reached this way."""

    def setUp(self):
        self.service = listen_on()
        self.addCleanup(self.service.stop)
        set_port_value(self.service.port)
        self.addCleanup(delete_service_keys)
        write_last_scenario(b"4")
        self.addCleanup(write_last_scenario, None)

    def start(self, image):
        """Starts the program and returns where its icon is, once the tray shows it with the
        image of that file."""
        tray_screen.move_pointer_away()
        tray = TrayProgram(self)
        return tray, tray_screen.wait_for_last_icon(image)

    def click_and_pick(self, tray, centre, button, item):
        tray_screen.click(centre, button)
        tray.step("wait-menu", "5000", failure=f"a {button} click on the icon opened no menu")
        tray_screen.move_pointer_away()
        tray.pick(item)

    def test_a_click_on_the_icon_switches_and_the_next_start_shows_the_choice(self):
        tray, centre = self.start("s.ico")
        self.click_and_pick(tray, centre, "left", "Balanced")
        self.assertEqual(self.service.wait_for_connections(1)[0].received, scenario_command(2))
        self.assertEqual(wait_for_file(b"2"), b"2")
        self.click_and_pick(tray, centre, "right", "Zakończ")
        self.assertEqual(tray.exit_status(), 0)

        # Not the Balanced the last program drew: only a start that reads the file shows it.
        write_last_scenario(b"1")
        again, centre = self.start("e.ico")
        # The click shows that the icon is the new program's, not what the last one left.
        self.click_and_pick(again, centre, "left", "Zakończ")
        self.assertEqual(again.exit_status(), 0)
        self.assertEqual(len(self.service.connections), 1, "the start sent nothing")


if __name__ == "__main__":
    unittest.main()
