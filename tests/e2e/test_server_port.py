"""Where tovalen.exe looks for the service: the registry value, and the default port."""

import unittest

from harness import (DEFAULT_PORT, NATIVE_VIEW_KEY, create_service_key_without_value,
                     delete_service_keys, free_port, listen_on, run_tovalen, scenario_command,
                     set_port_value)


class ServerPortTest(unittest.TestCase):
    def setUp(self):
        delete_service_keys()
        self.addCleanup(delete_service_keys)
        self.default_service = listen_on(DEFAULT_PORT)
        self.addCleanup(self.default_service.stop)

    def other_service(self, port=0):
        service = listen_on(port)
        self.addCleanup(service.stop)
        return service

    def assert_reaches(self, service, index=2):
        self.assertEqual(run_tovalen(str(index)).status, 0)
        [connection] = service.wait_for_connections(1)
        self.assertEqual(connection.received, scenario_command(index))
        service.forget()

    def test_no_key_and_no_value_give_the_default_port(self):
        self.assert_reaches(self.default_service)
        create_service_key_without_value()
        self.assert_reaches(self.default_service)

    def test_values_above_ten_thousand_two_hundred_forty_are_used(self):
        for port in (10241, free_port()):
            with self.subTest(port=port):
                service = self.other_service(port)
                set_port_value(port)
                self.assert_reaches(service)
        self.assertEqual(self.default_service.connections, [])

    def test_small_zero_and_negative_values_give_the_default_port(self):
        for value in (10240, 1024, 0, 0xFFFFFFFF, 0x80000000):
            with self.subTest(value=value):
                set_port_value(value)
                self.assert_reaches(self.default_service)

    def test_values_of_other_types_give_the_default_port(self):
        service = self.other_service()
        port = service.port
        for kind, data in (("REG_SZ", str(port)), ("REG_QWORD", port),
                           ("REG_BINARY", port.to_bytes(4, "little").hex())):
            with self.subTest(kind=kind):
                set_port_value(data, kind)
                self.assert_reaches(self.default_service)
        self.assertEqual(service.connections, [])

    def test_a_value_in_the_native_registry_view_is_not_seen(self):
        service = self.other_service()
        set_port_value(service.port, key=NATIVE_VIEW_KEY)
        self.assert_reaches(self.default_service)
        self.assertEqual(service.connections, [])

    def test_ports_above_sixty_five_thousand_five_hundred_thirty_five_fail_without_connecting(self):
        # 70000 cut to 16 bits would be 4464: nothing may arrive there either.
        wrapped = self.other_service(70000 - 65536)
        for value in (70000, 2147483647):
            with self.subTest(value=value):
                set_port_value(value)
                self.assertEqual(run_tovalen("balanced").status, 1)
        self.assertEqual(wrapped.wait_for_connections(1, timeout=0.5), [])
        self.assertEqual(self.default_service.connections, [])

    def test_the_value_is_read_anew_for_every_run(self):
        first, second = self.other_service(), self.other_service()
        set_port_value(first.port)
        self.assert_reaches(first, 1)
        set_port_value(second.port)
        self.assert_reaches(second, 4)
        self.assertEqual(first.connections, [])


if __name__ == "__main__":
    unittest.main()
