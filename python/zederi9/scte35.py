"""SCTE 35 cues: splice_info_sections decoded to the dump tool's records and built back.

    from zederi9 import scte35
    cue = scte35.decode("/DAvAAAAAAAA///wFAVIAACPf+/+c2nALv4AUsz1AAAAAAAKAAhDVUVJAAABNWLbowo=")
    print(cue["splice_command_type"]["label"], cue["splice_command"]["splice_event_id"])
    assert scte35.encode(cue) == cue["cue"]
"""
from __future__ import annotations

import base64 as _base64

from ._zederi9 import build_sections as _build_sections
from ._zederi9 import decode_cue as _decode_cue

__all__ = ["decode", "encode", "FORMATS"]

FORMATS = ("base64", "hex", "bytes")


def decode(cue) -> dict:
    """The splice_info_section of one cue as a dict: exactly the record of
    ``zederi9-dump --cue CUE --json`` ({"table": "sis", "cue": ..., then the section's fields,
    its command decoded and its splice descriptors with their fields}).

    ``cue`` is base64 (as HLS and DASH manifests carry it) or hexadecimal text (optionally
    after "0x"), or the section's bytes (bytes, bytearray, memoryview), whose record then
    shows them as hexadecimal under "cue". Raises ValueError with the dump tool's reason when
    the text is neither base64 nor hexadecimal or the bytes are not exactly one valid
    splice_info_section (another table_id, cut short or followed by more bytes, a CRC_32 that
    does not match), TypeError for any other type.
    """
    return _decode_cue(cue)


def encode(record: dict, format: str = "base64"):
    """The cue of a dict in the shape ``decode`` returns, as base64 text, hexadecimal text or
    bytes (``format``: "base64", "hex" or "bytes"), built with the library's generators and
    its CRC_32.

    The section's fields ("pts_adjustment", "cw_index" (255), "tier" (0xFFF)) and its
    "splice_command_type" (an int or the record's {"value": ...}) are read; the
    "splice_command" is built from its fields for every command (splice_null 0,
    splice_schedule 4, splice_insert 5, time_signal 6, bandwidth_reservation 7,
    private_command 0xFF; times as ints or the record's {"ticks": ...}), or taken as it is from
    its "bytes" (hex str or bytes) for any type. Splice descriptors are given by "tag" and
    "raw", or by their "fields" for the avail, DTMF, segmentation, time and audio descriptors
    (tags 0 to 4; every UPID type from its fields).
    Fields the generator computes (lengths, "cue", the decoded labels and seconds) are
    ignored. A missing or out-of-range field raises ValueError naming it; encrypted cues are
    not built. ``encode(decode(cue)) == cue`` for a clear base64 cue whose bytes the
    generator writes as they were (reserved bits as ones, no alignment stuffing).
    """
    if not isinstance(record, dict):
        raise TypeError(f"encode() takes a dict, not {type(record).__name__}")
    if format not in FORMATS:
        raise ValueError(f"unknown format {format!r} (known: base64, hex, bytes)")
    (section,) = _build_sections(dict(record, table="sis"))
    if format == "bytes":
        return section
    if format == "hex":
        return section.hex()
    return _base64.b64encode(section).decode("ascii")
