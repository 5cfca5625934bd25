"""tovalen.exe with an argument: what goes to the service, and the exit status."""

import unittest

from harness import delete_service_keys, free_port, listen_on, run_tovalen, scenario_command, set_port_value


class ServiceOnRegisteredPort(unittest.TestCase):
    """Each test gets a stand-in of its own, on a fresh port named in the registry."""

    def setUp(self):
        self.service = self.use_service()
        self.addCleanup(delete_service_keys)

    def use_service(self, mode="reply"):
        service = listen_on(mode=mode)
        self.addCleanup(service.stop)
        set_port_value(service.port)
        return service

    def assert_sent(self, args, index):
        status = run_tovalen(*args).status
        self.assertEqual(status, 0, args)
        connections = self.service.wait_for_connections(1)
        self.assertEqual(len(connections), 1, args)
        self.assertEqual(connections[0].received, scenario_command(index), args)
        self.service.forget()


class ArgumentsTest(ServiceOnRegisteredPort):
    def test_index_two_puts_exactly_the_seventy_one_bytes_on_the_connection(self):
        self.assertEqual(run_tovalen("balanced").status, 0)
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
        self.assertEqual(run_tovalen("x", "balanced").status, 2)
        self.assertEqual(self.service.wait_for_connections(1, timeout=0.5), [])

    def test_arguments_that_name_no_scenario_end_with_two_and_open_no_connection(self):
        for argument in ["3", "0", "5", "", "-", "//", "-/-", " eco", "eco ", "eco-", "eco/",
                         "ecology", "bal", "balance", "extremely", "ex", "sil",
                         "S\u0130LENT", "\uff25\uff23\uff2f"]:
            with self.subTest(argument=argument):
                self.assertEqual(run_tovalen(argument).status, 2)
        self.assertEqual(self.service.wait_for_connections(1, timeout=0.5), [])

    def test_two_runs_make_two_connections(self):
        self.assertEqual(run_tovalen("1").status, 0)
        self.assertEqual(run_tovalen("4").status, 0)
        first, second = self.service.wait_for_connections(2)
        self.assertEqual(first.received, scenario_command(1))
        self.assertEqual(second.received, scenario_command(4))
        self.assertNotEqual(first.peer, second.peer)


class NothingListeningTest(unittest.TestCase):
    def test_a_refused_connection_ends_with_status_one(self):
        set_port_value(free_port())
        self.addCleanup(delete_service_keys)
        run = run_tovalen("eco")
        self.assertEqual(run.status, 1)
        # A refused connect returns at once; the program alone, timed by its launcher, must
        # not wait out the 3 s meant for the reply byte.
        self.assertLess(run.seconds, 3.0, f"the program ran {run.seconds:.3f} s")


class ServiceAnswerTest(ServiceOnRegisteredPort):
    """However the service ends the exchange, the command counts as sent; only a service that
    says nothing costs the client its 3 s wait for the reply byte. The wait is timed from the
    message's arrival at the stand-in to the client's close there, so Wine's own start and end
    do not blur it."""

    # mode, argument, index, and the shortest and longest wait in seconds
    ANSWERS = [
        ("reply", "eco", 4, 0.0, 0.5),
        ("close", "extreme", 1, 0.0, 0.5),
        ("reset", "b", 2, 0.0, 1.0),
        ("silent", "s", 4, 2.5, 3.5),
    ]

    def test_the_client_waits_for_the_reply_byte_at_most_three_seconds(self):
        for mode, argument, index, shortest, longest in self.ANSWERS:
            with self.subTest(mode=mode):
                service = self.use_service(mode)
                run = run_tovalen(argument)
                self.assertEqual(run.status, 0)
                [connection] = service.wait_for_connections(1, timeout=15)
                self.assertEqual(connection.received, scenario_command(index))
                if mode == "reset":
                    # After a reset no close of the client's can arrive: the wait ends when
                    # the program does, as its launcher saw it.
                    waited = run.ended - connection.message_wall_clock
                else:
                    self.assertTrue(connection.closed_by_client,
                                    "the client never closed its side")
                    waited = connection.closed_at - connection.message_at
                self.assertGreaterEqual(waited, shortest, f"waited {waited:.3f} s")
                self.assertLessEqual(waited, longest, f"waited {waited:.3f} s")


if __name__ == "__main__":
    unittest.main()
