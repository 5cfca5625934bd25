"""tovalen.exe with an argument: what goes to the service, and the exit status."""

import unittest

from harness import delete_service_keys, free_port, run_tovalen, scenario_command, set_port_value
from stand_in_service import StandInService


class ServiceOnRegisteredPort(unittest.TestCase):
    """Each test gets a stand-in of its own, on a fresh port named in the registry."""

    mode = "reply"

    def setUp(self):
        self.service = StandInService(mode=self.mode).__enter__()
        self.addCleanup(self.service.stop)
        set_port_value(self.service.port)
        self.addCleanup(delete_service_keys)

    def assert_sent(self, args, index):
        status, _ = run_tovalen(*args)
        self.assertEqual(status, 0, args)
        connections = self.service.wait_for_connections(1)
        self.assertEqual(len(connections), 1, args)
        self.assertEqual(connections[0].received, scenario_command(index), args)
        self.service.forget()


class ArgumentsTest(ServiceOnRegisteredPort):
    def test_index_two_puts_exactly_the_seventy_one_bytes_on_the_connection(self):
        status, _ = run_tovalen("balanced")
        self.assertEqual(status, 0)
        [connection] = self.service.wait_for_connections(1)
        self.assertEqual(len(connection.received), 71)
        self.assertEqual(connection.received[:6], bytes([0x68, 0, 0, 0, 0, 0x12]))
        self.assertEqual(connection.body(),
                         '{"Index":2,"Performance":2,"Fan":0,"KB":-1,"PB":-1,"IsLoad":true}')
        self.assertEqual(connection.peer[0], "127.0.0.1")

    def test_every_accepted_form_sends_its_scenario(self):
        forms = {
            1: ["1", "e", "E", "extreme", "-Extreme"],
            2: ["2", "b", "balanced", "Balanced", "BALANCED", "--balanced", "/balanced",
                "-/-/balanced", "//B"],
            4: ["4", "s", "eco", "ECO", "silent", "SILENT", "/Silent"],
        }
        for index, arguments in forms.items():
            for argument in arguments:
                with self.subTest(argument=argument):
                    self.assert_sent([argument], index)

    def test_only_the_first_argument_counts(self):
        self.assert_sent(["e", "balanced"], 1)
        status, _ = run_tovalen("x", "balanced")
        self.assertEqual(status, 2)
        self.assertEqual(self.service.wait_for_connections(1, timeout=0.5), [])

    def test_arguments_that_name_no_scenario_end_with_two_and_open_no_connection(self):
        for argument in ["3", "0", "5", "", "-", "//", "-/-", " eco", "eco ", "eco-", "eco/",
                         "ecology", "bal", "balance", "extremely", "ex", "sil",
                         "S\u0130LENT", "\uff25\uff23\uff2f"]:
            with self.subTest(argument=argument):
                status, _ = run_tovalen(argument)
                self.assertEqual(status, 2)
        self.assertEqual(self.service.wait_for_connections(1, timeout=0.5), [])


class NothingListeningTest(unittest.TestCase):
    def test_a_refused_connection_ends_with_status_one(self):
        set_port_value(free_port())
        self.addCleanup(delete_service_keys)
        status, seconds = run_tovalen("eco")
        self.assertEqual(status, 1)
        self.assertLess(seconds, 3.0)


class ReplyTest(ServiceOnRegisteredPort):
    def test_one_reply_byte_ends_the_wait_at_once(self):
        status, seconds = run_tovalen("eco")
        self.assertEqual(status, 0)
        self.assertLess(seconds, 2.5)
        [connection] = self.service.wait_for_connections(1)
        self.assertEqual(connection.received, scenario_command(4))
        self.assertTrue(connection.closed_by_client)

    def test_two_runs_make_two_connections(self):
        self.assertEqual(run_tovalen("1")[0], 0)
        self.assertEqual(run_tovalen("4")[0], 0)
        first, second = self.service.wait_for_connections(2)
        self.assertEqual(first.received, scenario_command(1))
        self.assertEqual(second.received, scenario_command(4))
        self.assertNotEqual(first.peer, second.peer)


class CloseWithoutReplyTest(ServiceOnRegisteredPort):
    mode = "close"

    def test_a_close_without_reply_is_no_failure(self):
        status, seconds = run_tovalen("extreme")
        self.assertEqual(status, 0)
        self.assertLess(seconds, 2.5)
        [connection] = self.service.wait_for_connections(1)
        self.assertEqual(connection.received, scenario_command(1))


class ResetTest(ServiceOnRegisteredPort):
    mode = "reset"

    def test_a_reset_while_waiting_for_the_reply_is_no_failure(self):
        status, _ = run_tovalen("b")
        self.assertEqual(status, 0)
        [connection] = self.service.wait_for_connections(1)
        self.assertEqual(connection.received, scenario_command(2))


class SilentServiceTest(ServiceOnRegisteredPort):
    mode = "silent"

    def test_a_service_that_never_answers_is_given_up_after_three_seconds(self):
        status, seconds = run_tovalen("s")
        self.assertEqual(status, 0)
        self.assertGreater(seconds, 2.5)
        self.assertLess(seconds, 6.0)
        [connection] = self.service.wait_for_connections(1)
        self.assertEqual(connection.received, scenario_command(4))
        # The client, not the stand-in, ended the connection.
        self.assertTrue(connection.closed_by_client)


if __name__ == "__main__":
    unittest.main()
