"""SCTE 35 cues: the published example cues decoded (compared with their known values and with
the dump tool's --cue record) and encoded back byte for byte, cues built from dicts and read
back, the SIS records of the captures built again, and bad cues."""
import base64
import json
import os
import subprocess
from pathlib import Path

import pytest

import zederi9
from zederi9 import scte35
from conftest import DUMP, ROOT, captures

CUES = Path(os.environ.get("ZEDERI9_CUES_DIR", ROOT.parent / "shared" / "cues"))
EXAMPLES = ("scte35-example-14.1.b64", "scte35-example-14.2.b64", "scte35-example-14.4.b64")


def example(name):
    path = CUES / name
    if not path.is_file():
        pytest.skip(f"{path} is absent")
    return path.read_text().strip()


def seg(record, i):
    d = record["descriptors"][i]
    assert d["tag"] == 2 and d["name"] == "segmentation_descriptor" and d["decoded"]
    return d["fields"]


def check_14_1(r):
    assert r["splice_command_type"] == {"value": 6, "label": "time_signal"}
    t = r["splice_command"]["splice_time"]
    assert t["time_specified_flag"] and t["pts_time"]["ticks"] == 0x72BD0050 == 1924989008
    assert len(r["descriptors"]) == 1
    f = seg(r, 0)
    assert f["segmentation_event_id"] == 0x4800008E
    assert f["segmentation_duration"] == {"ticks": 0x0001A599B0, "seconds": 307.0}
    assert f["segmentation_upid"]["type"]["value"] == 0x08
    assert f["segmentation_upid"]["type"]["label"] == "TI"
    assert f["segmentation_upid"]["ti"] == 0x000000002CA0A18A
    assert f["segmentation_type_id"]["value"] == 0x34
    assert (f["segment_num"], f["segments_expected"]) == (2, 0)


def check_14_2(r):
    assert r["splice_command_type"] == {"value": 5, "label": "splice_insert"}
    c = r["splice_command"]
    assert c["splice_event_id"] == 0x4800008F
    assert c["out_of_network_indicator"] and c["program_splice_flag"]
    assert not c["splice_immediate_flag"] and not c["splice_event_cancel_indicator"]
    assert c["splice_time"]["pts_time"]["ticks"] == 0x7369C02E
    assert c["break_duration"]["auto_return"]
    assert c["break_duration"]["duration"]["ticks"] == 0x0052CCF5
    assert round(c["break_duration"]["duration"]["seconds"], 3) == 60.294
    assert (c["unique_program_id"], c["avail_num"], c["avails_expected"]) == (0, 0, 0)
    assert [d["name"] for d in r["descriptors"]] == ["avail_descriptor"]
    assert r["descriptors"][0]["fields"]["provider_avail_id"] == 0x135


def check_14_4(r):
    assert r["splice_command_type"]["label"] == "time_signal"
    assert len(r["descriptors"]) == 2
    first, second = seg(r, 0), seg(r, 1)
    assert first["segmentation_type_id"]["label"] == "Program End"
    assert second["segmentation_type_id"]["label"] == "Program Start"
    assert first["segmentation_upid"]["type"]["label"] == "TI"
    assert second["segmentation_upid"]["type"]["label"] == "TI"


@pytest.mark.parametrize("name,check", zip(EXAMPLES, (check_14_1, check_14_2, check_14_4)),
                         ids=EXAMPLES)
def test_example_cues_decode_to_their_values_and_encode_back(name, check):
    text = example(name)
    record = scte35.decode(text)
    assert record["table"] == "sis" and record["cue"] == text
    assert record["table_id"] == 0xFC and not record["encrypted_packet"]
    assert record["splice_command"]["decoded"]
    check(record)
    section = base64.b64decode(text)
    assert scte35.encode(record) == text
    assert scte35.encode(record, format="bytes") == section
    assert scte35.encode(record, format="hex") == section.hex()
    # The same record from the section's bytes, as hexadecimal text or as bytes.
    for given in (section.hex(), "0x" + section.hex().upper(), section, bytearray(section),
                  memoryview(section)):
        again = scte35.decode(given)
        assert again["cue"] in (section.hex(), "0x" + section.hex().upper())
        assert dict(again, cue=text) == record


@pytest.mark.parametrize("name", EXAMPLES)
def test_example_cues_decode_as_the_dump_tool_does(name):
    text = example(name)
    if not DUMP.is_file():
        pytest.skip(f"{DUMP} is not built (cmake --build --preset debug)")
    done = subprocess.run([str(DUMP), "--cue", text, "--json"], capture_output=True, check=True)
    lines = done.stdout.decode("utf-8").splitlines()
    assert json.loads(lines[0]) == scte35.decode(text)


def immediate_insert(**fields):
    command = {"splice_event_id": 0x1234, "out_of_network_indicator": True,
               "splice_immediate_flag": True, **fields}
    return {"splice_command_type": 5, "splice_command": command}


BUILT = [
    ("splice_null", {"splice_command_type": 0}, {"decoded": True}),
    ("time_signal", {"splice_command_type": {"value": 6},
                     "splice_command": {"splice_time": {"time_specified_flag": True,
                                                        "pts_time": 0x1FFFFFFFF}}},
     {"decoded": True, "splice_time": {"time_specified_flag": True,
                                       "pts_time": {"ticks": 0x1FFFFFFFF,
                                                    "seconds": 0x1FFFFFFFF / 90000}}}),
    ("time_signal without a time", {"splice_command_type": 6,
                                    "splice_command": {"splice_time": {}}},
     {"decoded": True, "splice_time": {"time_specified_flag": False}}),
    ("splice_insert immediate", immediate_insert(avail_num=1, avails_expected=2),
     {"decoded": True, "splice_event_id": 0x1234, "splice_event_cancel_indicator": False,
      "event_id_compliance_flag": True, "out_of_network_indicator": True,
      "program_splice_flag": True, "duration_flag": False, "splice_immediate_flag": True,
      "unique_program_id": 0, "avail_num": 1, "avails_expected": 2}),
    ("splice_insert cancelled", {"splice_command_type": 5,
                                 "splice_command": {"splice_event_id": 9,
                                                    "splice_event_cancel_indicator": True}},
     # A cancelled event carries only its id: the flags after the cancel bit read 0.
     {"decoded": True, "splice_event_id": 9, "splice_event_cancel_indicator": True,
      "event_id_compliance_flag": False}),
    ("splice_insert of unknown length", dict(immediate_insert(), splice_command_length=0xFFF),
     {"decoded": True, "splice_event_id": 0x1234, "splice_event_cancel_indicator": False,
      "event_id_compliance_flag": True, "out_of_network_indicator": True,
      "program_splice_flag": True, "duration_flag": False, "splice_immediate_flag": True,
      "unique_program_id": 0, "avail_num": 0, "avails_expected": 0}),
    ("private_command from its bytes", {"splice_command_type": 0xFF,
                                        "splice_command": {"bytes": "435545490102"}}, None),
    ("private_command from its fields", {"splice_command_type": 0xFF,
                                         "splice_command": {"identifier": 0x43554549,
                                                            "private_bytes": b"\x01\x02"}},
     None),
    ("bandwidth_reservation", {"splice_command_type": 7}, {"decoded": True}),
    ("splice_schedule", {"splice_command_type": 4, "splice_command": {"events": [
        {"splice_event_id": 1, "out_of_network_indicator": True, "utc_splice_time": 1000000000,
         "break_duration": {"auto_return": True, "duration": 2700000}, "unique_program_id": 7,
         "avail_num": 1, "avails_expected": 2},
        {"splice_event_id": 2, "program_splice_flag": False,
         "components": [{"component_tag": 3, "utc_splice_time": 5},
                        {"component_tag": 4, "utc_splice_time": 6}]},
        {"splice_event_id": 3, "splice_event_cancel_indicator": True}]}},
     {"decoded": True, "events": [
         {"splice_event_id": 1, "splice_event_cancel_indicator": False,
          "event_id_compliance_flag": True, "out_of_network_indicator": True,
          "program_splice_flag": True, "duration_flag": True, "utc_splice_time": 1000000000,
          "break_duration": {"auto_return": True, "duration": {"ticks": 2700000, "seconds": 30.0}},
          "unique_program_id": 7, "avail_num": 1, "avails_expected": 2},
         {"splice_event_id": 2, "splice_event_cancel_indicator": False,
          "event_id_compliance_flag": True, "out_of_network_indicator": False,
          "program_splice_flag": False, "duration_flag": False,
          "components": [{"component_tag": 3, "utc_splice_time": 5},
                         {"component_tag": 4, "utc_splice_time": 6}],
          "unique_program_id": 0, "avail_num": 0, "avails_expected": 0},
         {"splice_event_id": 3, "splice_event_cancel_indicator": True,
          "event_id_compliance_flag": False}]}),
]


@pytest.mark.parametrize("name,record,command", BUILT, ids=[b[0] for b in BUILT])
def test_built_cues_read_back(name, record, command):
    avail = {"tag": 0, "raw": b"CUEI\x00\x00\x01\x35"}
    record = dict(record, pts_adjustment=90000, descriptors=[avail])
    text = scte35.encode(record)
    back = scte35.decode(text)
    assert back["cue"] == text and back["pts_adjustment"] == 90000
    assert (back["cw_index"], back["tier"]) == (255, 0xFFF)
    assert back["descriptors"][0]["fields"] == {"provider_avail_id": 0x135}
    assert back["descriptor_loop_length"] == 10
    assert (back["splice_command_length"] == 0xFFF) == (record.get("splice_command_length") == 0xFFF)
    if command is None:
        assert back["splice_command"]["private_bytes"] == "0102"
        assert back["splice_command"]["identifier_ascii"] == "CUEI"
        assert scte35.encode(back) == text
        return
    # pts_time_adjusted carries the section's pts_adjustment, utc_splice_time_utc the GPS
    # time shown as UTC; compare the rest.
    got = json.loads(json.dumps(back["splice_command"]))
    if "splice_time" in got:
        got["splice_time"].pop("pts_time_adjusted", None)
    for event in got.get("events", []):
        assert ("utc_splice_time_utc" in event) == ("utc_splice_time" in event)
        event.pop("utc_splice_time_utc", None)
        for component in event.get("components", []):
            assert component.pop("utc_splice_time_utc")
    assert got == command
    assert scte35.encode(back) == text


def test_components_and_break_duration_read_back():
    record = {"splice_command_type": 5, "splice_command": {
        "splice_event_id": 1, "program_splice_flag": False, "duration_flag": True,
        "components": [{"component_tag": 3, "splice_time": {"pts_time": 100}},
                       {"component_tag": 4, "splice_time": {"time_specified_flag": False}}],
        "break_duration": {"auto_return": True, "duration": {"ticks": 2700000}}}}
    back = scte35.decode(scte35.encode(record, format="bytes"))["splice_command"]
    assert [c["component_tag"] for c in back["components"]] == [3, 4]
    assert back["components"][0]["splice_time"]["pts_time"]["ticks"] == 100
    assert back["components"][1]["splice_time"] == {"time_specified_flag": False}
    assert back["break_duration"] == {"auto_return": True,
                                      "duration": {"ticks": 2700000, "seconds": 30.0}}


def test_cues_of_the_captures_build_back():
    records = [r for p in captures() for r in zederi9.read(p, tables="sis", all_versions=True)]
    if not records:
        pytest.skip("no capture carries a cue")
    for record in records:
        if record["encrypted_packet"]:
            continue
        back = scte35.decode(scte35.encode(record, format="bytes"))
        # A cue comes from no stream: no PID, input, packet or time.
        stream_only = ("pid", "file", "packet", "time", "time_source")
        assert back == dict({k: v for k, v in record.items() if k not in stream_only},
                            cue=back["cue"])
        assert scte35.encode(without_raw(record)) == scte35.encode(record)


def section_of(name):
    return base64.b64decode(example(name))


def bad_crc():
    b = bytearray(section_of(EXAMPLES[1]))
    b[-1] ^= 1
    return bytes(b)


BAD = [
    ("not base64", lambda: "not a cue!", "neither base64 nor hexadecimal"),
    ("empty", lambda: "", "neither base64 nor hexadecimal"),
    ("bad CRC", bad_crc, "not a splice_info_section: its CRC_32 does not match"),
    ("cut short", lambda: section_of(EXAMPLES[1])[:20],
     "not a splice_info_section: cut short (section_length announces 50 bytes, 20 given)"),
    ("header cut", lambda: b"\xfc\x30", "cut short (2 bytes, the section header has 3)"),
    ("bytes after", lambda: section_of(EXAMPLES[1]) + b"\x00",
     "not a splice_info_section: 1 bytes after the end of the section"),
    ("wrong table_id", lambda: b"\x00" + section_of(EXAMPLES[1])[1:],
     "not a splice_info_section: table_id 0x00, not 0xfc"),
]


@pytest.mark.parametrize("name,cue,message", BAD, ids=[b[0] for b in BAD])
def test_bad_cues_raise_value_error_with_the_dump_tools_reason(name, cue, message):
    given = cue()
    with pytest.raises(ValueError) as raised:
        scte35.decode(given)
    assert message in str(raised.value)
    if DUMP.is_file():
        text = given if isinstance(given, str) else given.hex()
        done = subprocess.run([str(DUMP), "--cue", text, "--json"], capture_output=True)
        assert done.returncode != 0 and str(raised.value) in done.stderr.decode("utf-8")


@pytest.mark.parametrize("call,error,message", [
    (lambda: scte35.decode(5), TypeError, "decode() takes a base64 or hexadecimal str, or bytes, not int"),
    (lambda: scte35.decode(None), TypeError, "not NoneType"),
    (lambda: scte35.encode("/DA="), TypeError, "encode() takes a dict, not str"),
    (lambda: scte35.encode({"splice_command_type": 0}, format="json"), ValueError, "unknown format 'json'"),
    (lambda: scte35.encode({}), ValueError, "missing field 'splice_command_type'"),
    (lambda: scte35.encode({"splice_command_type": 6}), ValueError, "missing field 'splice_time'"),
    (lambda: scte35.encode({"splice_command_type": 6, "splice_command": {"splice_time": {"pts_time": 1 << 33}}}),
     ValueError, "field 'pts_time' = 8589934592 is out of range"),
    (lambda: scte35.encode({"splice_command_type": 5, "splice_command": {}}), ValueError, "missing field 'splice_event_id'"),
    (lambda: scte35.encode({"splice_command_type": 1, "splice_command": {}}), ValueError,
     "command of type 1 (reserved) has no fields to build it from; give its 'bytes'"),
    (lambda: scte35.encode({"splice_command_type": 4, "splice_command": {"events": [
        {"splice_event_id": i, "splice_event_cancel_indicator": True} for i in range(256)]}}),
     ValueError, "a splice_schedule holds at most 255 events, not 256"),
    (lambda: scte35.encode({"splice_command_type": 4, "splice_command": {"events": [
        {"splice_event_id": 1}]}}), ValueError, "missing field 'utc_splice_time'"),
    (lambda: scte35.encode({"splice_command_type": 0xFF, "splice_command": {"identifier": 1,
                                                                           "private_bytes": 5}}),
     TypeError, "the command's 'private_bytes' must be a hex str or bytes"),
    (lambda: scte35.encode({"splice_command_type": 0, "tier": 0x1000}), ValueError, "field 'tier' = 4096 is out of range"),
    (lambda: scte35.encode({"splice_command_type": 0, "encrypted_packet": True}), ValueError, "encrypted cues are not built"),
    (lambda: scte35.encode({"splice_command_type": 0, "descriptors": [{"tag": 0, "raw": "zz"}]}),
     ValueError, "a descriptor's 'raw' must be hexadecimal"),
    (lambda: scte35.encode({"splice_command_type": 0, "splice_command": []}), TypeError, "field 'splice_command' must be a dict"),
    (lambda: scte35.encode(immediate_insert(program_splice_flag=False,
                                            components=[{"component_tag": 1}] * 256)),
     ValueError, "the splice command's fields do not fit a splice command"),
])
def test_bad_records_raise(call, error, message):
    with pytest.raises(error) as raised:
        call()
    assert message in str(raised.value)


def without_raw(record):
    return dict(record, descriptors=[{k: v for k, v in d.items() if k not in ("raw", "length")}
                                     for d in record["descriptors"]])


@pytest.mark.parametrize("name", EXAMPLES)
def test_example_cues_encode_back_from_their_descriptor_fields(name):
    text = example(name)
    assert scte35.encode(without_raw(scte35.decode(text))) == text


SEGMENTATIONS = [
    ("no UPID, restricted, sub-segments",
     {"segmentation_event_id": 5, "delivery_not_restricted_flag": False,
      "web_delivery_allowed_flag": True, "device_restrictions": 2,
      "segmentation_type_id": 0x34, "segment_num": 1, "segments_expected": 2,
      "sub_segment_num": 3, "sub_segments_expected": 4},
     {"sub_segment_num": 3, "sub_segments_expected": 4, "device_restrictions": 2,
      "segmentation_upid": {"type": {"value": 0, "label": "Not Used"}, "length": 0}}),
    ("Ad-ID as text, duration",
     {"segmentation_event_id": 6, "segmentation_duration": {"ticks": 900000},
      "segmentation_upid": {"type": {"value": 3}, "text": "ABCD01234567"},
      "segmentation_type_id": 0x30},
     {"segmentation_duration": {"ticks": 900000, "seconds": 10.0},
      "segmentation_type_id": {"value": 0x30, "label": "Provider Advertisement Start"}}),
    ("UUID as hex, components",
     {"segmentation_event_id": 7, "program_segmentation_flag": False,
      "components": [{"component_tag": 1, "pts_offset": 90}],
      "segmentation_upid": {"type": 0x10, "value": "00112233445566778899aabbccddeeff"},
      "segmentation_type_id": 0x10},
     {"components": [{"component_tag": 1, "pts_offset": {"ticks": 90, "seconds": 0.001}}]}),
    ("cancelled", {"segmentation_event_id": 8, "segmentation_event_cancel_indicator": True},
     {"segmentation_event_cancel_indicator": True}),
]


@pytest.mark.parametrize("name,fields,expected", SEGMENTATIONS, ids=[s[0] for s in SEGMENTATIONS])
def test_segmentation_descriptors_built_from_fields_read_back(name, fields, expected):
    record = {"splice_command_type": 0, "descriptors": [{"tag": 2, "fields": fields},
                                                        {"tag": 0, "fields": {"provider_avail_id": 1}}]}
    back = scte35.decode(scte35.encode(record))
    seg_fields, avail = back["descriptors"][0]["fields"], back["descriptors"][1]["fields"]
    assert back["descriptors"][0]["decoded"] and avail == {"provider_avail_id": 1}
    for key, value in expected.items():
        got = seg_fields[key]
        if key == "segmentation_upid":
            got = {k: v for k, v in got.items() if k in value}
        assert got == value, key
    assert scte35.encode(without_raw(back)) == scte35.encode(back)
    if "segmentation_upid" in fields and "text" in fields["segmentation_upid"]:
        assert seg_fields["segmentation_upid"]["text"] == fields["segmentation_upid"]["text"]


def isan(version=None):
    upid = {"type": 0x06 if version is not None else 0x05, "isan_root": 0x0000AABBCCDD,
            "isan_episode": 0x1234}
    return dict(upid, isan_version=version) if version is not None else upid


UPIDS = [
    ("ISAN deprecated", isan(), {"isan_root": 0xAABBCCDD, "isan_episode": 0x1234}),
    ("ISAN", isan(0x01020304), {"isan_version": 0x01020304}),
    ("EIDR", {"type": 0x0A, "eidr_sub_prefix": 5240, "value": "0123456789abcdef0123"},
     {"eidr_sub_prefix": 5240, "value": "0123456789abcdef0123", "length": 12}),
    ("ATSC", {"type": 0x0B, "tsid": 0x1234, "end_of_day": 23, "unique_for": 300, "value": "c0de"},
     {"tsid": 0x1234, "end_of_day": 23, "unique_for": 300, "value": "c0de", "length": 6}),
    ("MPU", {"type": 0x0C, "format_identifier": 0x41424344, "value": b"\x09"},
     {"format_identifier": 0x41424344, "format_identifier_ascii": "ABCD", "value": "09"}),
    ("MID", {"type": 0x0D, "upids": [{"type": 0x08, "ti": 77},
                                     {"type": 0x03, "text": "ABCD01234567"},
                                     {"type": 0x0C, "format_identifier": 1}]},
     {"length": 2 + 8 + 2 + 12 + 2 + 4}),
]


@pytest.mark.parametrize("name,upid,expected", UPIDS, ids=[u[0] for u in UPIDS])
def test_typed_upids_built_from_fields_read_back(name, upid, expected):
    fields = {"segmentation_event_id": 1, "segmentation_upid": upid,
              "segmentation_type_id": 0x10}
    back = scte35.decode(scte35.encode({"splice_command_type": 0,
                                        "descriptors": [{"tag": 2, "fields": fields}]}))
    got = back["descriptors"][0]["fields"]["segmentation_upid"]
    assert back["descriptors"][0]["decoded"] and got["type"]["value"] == upid["type"]
    for key, value in expected.items():
        assert got[key] == value, key
    if name == "MID":
        assert [u["type"]["value"] for u in got["upids"]] == [0x08, 0x03, 0x0C]
        assert got["upids"][0]["ti"] == 77 and got["upids"][1]["text"] == "ABCD01234567"
    assert scte35.encode(without_raw(back)) == scte35.encode(back)


SPLICE_DESCRIPTORS = [
    ("DTMF", {"tag": 1, "fields": {"preroll": 50, "dtmf_chars": "12*#"}},
     {"preroll": 50, "dtmf_chars": "12*#"}),
    ("time", {"tag": 3, "fields": {"tai_seconds": 0x123456789ABC, "tai_ns": 999999999,
                                   "utc_offset": 37}},
     {"tai_seconds": 0x123456789ABC, "tai_ns": 999999999, "utc_offset": 37}),
    ("audio", {"tag": 4, "fields": {"components": [
        {"component_tag": 1, "iso_code": "eng", "bit_stream_mode": 2, "num_channels": 5,
         "full_srvc_audio": True},
        {"component_tag": 2, "iso_code": "fra", "bit_stream_mode": 7, "num_channels": 15}]}},
     None),
]


@pytest.mark.parametrize("name,descriptor,expected", SPLICE_DESCRIPTORS,
                         ids=[d[0] for d in SPLICE_DESCRIPTORS])
def test_splice_descriptors_built_from_fields_read_back(name, descriptor, expected):
    back = scte35.decode(scte35.encode({"splice_command_type": 0, "descriptors": [descriptor]}))
    got = back["descriptors"][0]
    assert got["decoded"] and got["tag"] == descriptor["tag"]
    if expected is None:
        components = got["fields"]["components"]
        sent = descriptor["fields"]["components"]
        assert [c["iso_code"] for c in components] == ["eng", "fra"]
        assert [c["full_srvc_audio"] for c in components] == [True, False]
        for c, s in zip(components, sent):
            assert {k: c[k] for k in ("component_tag", "bit_stream_mode", "num_channels")} == \
                {k: s[k] for k in ("component_tag", "bit_stream_mode", "num_channels")}
    else:
        for key, value in expected.items():
            assert got["fields"][key] == value, key
    assert scte35.encode(without_raw(back)) == scte35.encode(back)


@pytest.mark.parametrize("descriptor,message", [
    ({"tag": 5, "fields": {}}, "splice descriptor 5 is built from its 'raw' bytes"),
    ({"tag": 1, "fields": {"preroll": 1, "dtmf_chars": "123456789"}},
     "field 'dtmf_chars' holds at most 7 characters"),
    ({"tag": 4, "fields": {"components": [{"component_tag": 1, "iso_code": "en",
                                           "bit_stream_mode": 0, "num_channels": 0}]}},
     "field 'iso_code' must have 3 characters"),
    ({"tag": 4, "fields": {"components": [{"component_tag": 1, "iso_code": "eng",
                                           "bit_stream_mode": 8, "num_channels": 0}]}},
     "field 'bit_stream_mode' = 8 is out of range"),
    ({"tag": 3, "fields": {"tai_seconds": 1 << 48, "tai_ns": 0, "utc_offset": 0}},
     "field 'tai_seconds' = 281474976710656 is out of range"),
    ({"tag": 0, "fields": {}}, "missing field 'provider_avail_id'"),
    ({"tag": 2, "fields": {"segmentation_event_id": 1, "segmentation_type_id": 0x10,
                           "segmentation_upid": {"type": 8}}}, "missing field 'ti'"),
    ({"tag": 2, "fields": {"segmentation_event_id": 1, "segmentation_type_id": 0x10,
                           "segmentation_upid": {"type": 0x10, "value": "00"}}},
     "do not make a descriptor"),
    ({"tag": 2, "fields": {"segmentation_event_id": 1, "segmentation_type_id": 0x10,
                           "segmentation_upid": {"type": 0x0D, "upids": [{"type": 0x10,
                                                                          "value": "00"}]}}},
     "do not make a descriptor"),
    ({"tag": 2, "fields": {"segmentation_event_id": 1, "segmentation_type_id": 0x10,
                           "segmentation_upid": {"type": 0x0A, "eidr_sub_prefix": 1}}},
     "a EIDR UPID is built from its 'text' or 'value'"),
    ({"tag": 2, "fields": {"segmentation_event_id": 1, "segmentation_type_id": 0x10,
                           "sub_segment_num": 1}}, "do not make a descriptor"),
])
def test_bad_descriptor_fields_raise_value_error(descriptor, message):
    with pytest.raises(ValueError) as raised:
        scte35.encode({"splice_command_type": 0, "descriptors": [descriptor]})
    assert message in str(raised.value)


def crc32_mpeg(data):
    crc = 0xFFFFFFFF
    for byte in data:
        crc ^= byte << 24
        for _ in range(8):
            crc = (crc << 1) ^ 0x04C11DB7 if crc & 0x80000000 else crc << 1
            crc &= 0xFFFFFFFF
    return crc


def test_damaged_cues_with_a_good_crc_decode_or_raise_value_error():
    """Every byte of every example cue changed in turn, the CRC_32 written again: decode gives
    a record or ValueError, and a decoded clear record encodes or raises ValueError."""
    sections = [section_of(name) for name in EXAMPLES]
    decoded = 0
    for section in sections:
        for at in range(1, len(section) - 4):
            for flip in (0x01, 0x80, 0xFF):
                b = bytearray(section)
                b[at] ^= flip
                b[-4:] = crc32_mpeg(b[:-4]).to_bytes(4, "big")
                try:
                    record = scte35.decode(bytes(b))
                except ValueError:
                    continue
                decoded += 1
                if record["encrypted_packet"]:
                    continue
                try:
                    back = scte35.decode(scte35.encode(record, format="bytes"))
                except ValueError:
                    continue
                assert back["splice_command_type"] == record["splice_command_type"]
    assert decoded > 0
