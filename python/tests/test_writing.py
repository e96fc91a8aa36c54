"""Building, packetizing and reading back: the PAT, PMT, SDT, EIT and NIT records of every
capture build back into sections that read as the same records."""
import pytest

import zederi9
from conftest import capture_params

KINDS = ("pat", "pmt", "sdt", "eit", "nit")


def read_back(packets, tables):
    """The records of packets pushed at once (the Demux holds a short input until close)."""
    demux = zederi9.Demux(tables=tables)
    return demux.push(packets) + demux.close(), demux


def comparable(record):
    """An EIT is generated as one segment: its segment_last_section_number is the last
    section's number, whatever the segments of the stream were. The position of a table in
    the stream it was read from is not part of it."""
    record = dict(record)
    # Where and when belong to the stream read, not to the table built again.
    for key in ("file", "packet", "time", "time_source"):
        record.pop(key)
    if record["table"] == "eit":
        record.pop("segment_last_section_number")
    return repr(record)


def rebuild(records):
    """Every record of KINDS built and cut into packets on its PID, continuity carried."""
    counters = {}
    out = bytearray()
    for record in records:
        packets, counters[record["pid"]] = zederi9.packetize(
            zederi9.build(record), record["pid"], counters.get(record["pid"], 0))
        out += packets
    return bytes(out)


@pytest.mark.parametrize("path", capture_params())
def test_records_build_back_into_the_same_tables(path):
    records = list(zederi9.read(path, tables=KINDS))
    if not records:
        pytest.skip("no table to build")
    again, demux = read_back(rebuild(records), KINDS)
    assert demux.summary["errors"] == 0
    assert sorted(map(comparable, again)) == sorted(map(comparable, records))


def test_a_table_made_by_hand():
    sdt = {"table": "sdt", "transport_stream_id": 1, "original_network_id": 2, "version": 3,
           "services": [{"service_id": 100, "running_status": 4, "eit_present_following": True,
                         "descriptors": [{"tag": 0x48, "raw": b"\x01\x00\x04News"}]}]}
    packets, cc = zederi9.packetize(zederi9.build(sdt), 0x11, 14)
    assert len(packets) == 188 and cc == 15
    (table,), _ = read_back(packets, "sdt")
    assert table["version"] == 3 and table["transport_stream_id"] == 1
    (service,) = table["services"]
    assert service["service_id"] == 100
    assert service["running_status"]["value"] == 4
    assert service["descriptors"][0]["fields"]["service_name"]["text"] == "News"


def test_an_eit_with_times():
    eit = {"table": "eit", "table_id": 0x4E, "service_id": 5, "transport_stream_id": 1,
           "original_network_id": 2, "events": [
               {"event_id": 7, "start_time": "2024-02-29T23:59:58Z", "duration": "01:30:00",
                "running_status": 1}]}
    packets, _ = zederi9.packetize(zederi9.build(eit), 0x12)
    (table,), _ = read_back(packets, "eit")
    (event,) = table["events"]
    assert (event["start_time"], event["duration"]) == ("2024-02-29T23:59:58Z", "01:30:00")


def test_packed_sections_share_packets():
    pat = {"table": "pat", "transport_stream_id": 1,
           "programs": [{"program_number": n, "pid": 0x100 + n} for n in range(1, 4)]}
    sections = zederi9.build(pat) * 3
    aligned, _ = zederi9.packetize(sections, 0)
    packed, cc = zederi9.packetize(sections, 0, packed=True)
    assert len(aligned) == 3 * 188 and len(packed) == 188 and cc == 1


@pytest.mark.parametrize(
    "call, error, message",
    [
        (lambda: zederi9.build([]), TypeError, "build() takes a dict, not list"),
        (lambda: zederi9.build({"table": "tot"}), ValueError, "build() makes pat, pmt, sdt, eit, nit and sis tables, not 'tot'"),
        (lambda: zederi9.build({"table": "pat"}), ValueError, "missing field 'transport_stream_id'"),
        (lambda: zederi9.build({"table": "pat", "transport_stream_id": 70000}), ValueError, "field 'transport_stream_id' = 70000 is out of range (0 to 65535)"),
        (lambda: zederi9.build({"table": "pat", "transport_stream_id": "1"}), TypeError, "field 'transport_stream_id' must be an int, not str"),
        (lambda: zederi9.build({"table": "pat", "transport_stream_id": 1, "programs": [{"program_number": 1, "pid": 0}]}), ValueError, "a program's PID must not be 0"),
        (lambda: zederi9.build({"table": "pmt", "program_number": 1, "descriptors": [{"tag": 5, "raw": "zz"}]}), ValueError, "a descriptor's 'raw' must be hexadecimal"),
        (lambda: zederi9.build({"table": "pmt", "program_number": 1, "descriptors": [{"tag": 5, "raw": b"x" * 256}]}), ValueError, "a descriptor holds at most 255 bytes, not 256"),
        (lambda: zederi9.build({"table": "eit", "service_id": 1, "transport_stream_id": 1, "original_network_id": 1, "events": [{"event_id": 1, "start_time": "tomorrow", "duration": 0}]}), ValueError, "start_time 'tomorrow' is not YYYY-MM-DDTHH:MM:SSZ"),
        (lambda: zederi9.packetize(b"\x00\x00", 0), TypeError, "packetize() takes a list of sections"),
        (lambda: zederi9.packetize([b"\x00\xb0\x09"], 0), ValueError, "a section must be 3 + its section_length bytes"),
        (lambda: zederi9.packetize([], 0x2000), ValueError, "PID 8192 is out of range (0 to 0x1FFF)"),
        (lambda: zederi9.packetize([], 0, 16), ValueError, "continuity_counter 16 is out of range (0 to 15)"),
    ],
)
def test_bad_tables(call, error, message):
    with pytest.raises(error) as raised:
        call()
    assert message in str(raised.value)
