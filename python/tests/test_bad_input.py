"""Wrong types and values raise TypeError or ValueError with a clear message."""
import pytest

import zederi9


@pytest.mark.parametrize(
    "call, error, message",
    [
        (lambda: zederi9.read(42), TypeError, "read() takes a path or a binary file object, not int"),
        (lambda: zederi9.read("x.ts", pids=["16"]), TypeError, "a PID must be an int, not str"),
        (lambda: zederi9.read("x.ts", pids=[True]), TypeError, "a PID must be an int, not bool"),
        (lambda: zederi9.read("x.ts", pids=3.5), TypeError, "pids must be None or an iterable, not float"),
        (lambda: zederi9.read("x.ts", pids=[0x2000]), ValueError, "PID 8192 is out of range (0 to 0x1FFF)"),
        (lambda: zederi9.read("x.ts", pids=[-1]), ValueError, "PID -1 is out of range (0 to 0x1FFF)"),
        (lambda: zederi9.read("x.ts", tables=["pat", "sdt2"]), ValueError, "unknown table 'sdt2' (known: pat, pmt"),
        (lambda: zederi9.read("x.ts", tables=[1]), TypeError, "a table name must be a str, not int"),
        (lambda: zederi9.read("x.ts", tables=b"pat"), TypeError, "tables must be None or an iterable, not bytes"),
        (lambda: zederi9.Demux(callback=5), TypeError, "callback must be callable or None"),
        (lambda: zederi9.Demux().push("text"), TypeError, "push() takes bytes, bytearray or memoryview, not str"),
        (lambda: zederi9.Demux().push(None), TypeError, "push() takes bytes, bytearray or memoryview, not NoneType"),
        (lambda: zederi9.Demux().push(memoryview(b"abcdef")[::2]), ValueError, "push() needs a contiguous buffer of bytes"),
    ],
)
def test_bad_arguments(call, error, message):
    with pytest.raises(error) as raised:
        call()
    assert message in str(raised.value)


def test_push_after_close():
    demux = zederi9.Demux()
    demux.close()
    with pytest.raises(ValueError, match=r"push\(\) on a closed Demux"):
        demux.push(b"")


def test_a_missing_file():
    with pytest.raises(FileNotFoundError):
        zederi9.read("/nonexistent/zederi9/capture.ts")


def test_a_text_file_object():
    class Text:
        def read(self, n):
            return "not bytes"

    with pytest.raises(TypeError, match="must return bytes"):
        list(zederi9.read(Text()))


def test_an_error_raised_by_the_file_object_comes_through():
    class Failing:
        def readinto(self, buffer):
            raise RuntimeError("disk on fire")

    with pytest.raises(RuntimeError, match="disk on fire"):
        list(zederi9.read(Failing()))


def test_a_single_pid_and_a_single_table_name():
    assert zederi9.read("/dev/null", pids=0, tables="pat").summary["packet_size"] == 0


def test_a_reader_read_again_from_its_own_file_object_refuses():
    class Reentrant:
        def readinto(self, buffer):
            next(self.reader)
            return 0

    source = Reentrant()
    source.reader = zederi9.read(source)
    with pytest.raises(ValueError, match="this Reader is already running in another thread"):
        list(source.reader)


@pytest.mark.parametrize("data, error", [("text", TypeError), (memoryview(b"abcdef")[::2], ValueError)])
def test_decode_only_takes_buffers(data, error):
    with pytest.raises(error, match=r"decode_only\(\)"):
        zederi9.decode_only(data)
