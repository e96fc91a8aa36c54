"""Building tables from dicts in the shape read() yields them."""
from __future__ import annotations

import datetime as _dt
import re as _re

from ._zederi9 import build_sections

_MJD_EPOCH = _dt.date(1858, 11, 17)
_TIME = _re.compile(r"^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})Z$")
_DURATION = _re.compile(r"^(\d{2}):(\d{2}):(\d{2})$")


def _bcd(value: int) -> int:
    return ((value // 10) << 4) | (value % 10)


def dvb_time(text: str) -> int:
    """'YYYY-MM-DDTHH:MM:SSZ' as the 40-bit MJD and BCD UTC_time of EN 300 468 annex C."""
    m = _TIME.match(text)
    if not m:
        raise ValueError(f"start_time '{text}' is not YYYY-MM-DDTHH:MM:SSZ")
    y, mo, d, h, mi, s = (int(g) for g in m.groups())
    mjd = (_dt.date(y, mo, d) - _MJD_EPOCH).days
    if not 0 <= mjd <= 0xFFFF or h > 23 or mi > 59 or s > 59:
        raise ValueError(f"start_time '{text}' is out of range")
    return (mjd << 24) | (_bcd(h) << 16) | (_bcd(mi) << 8) | _bcd(s)


def bcd_duration(text: str) -> int:
    """'hh:mm:ss' as the 24-bit BCD duration."""
    m = _DURATION.match(text)
    if not m:
        raise ValueError(f"duration '{text}' is not hh:mm:ss")
    h, mi, s = (int(g) for g in m.groups())
    return (_bcd(h) << 16) | (_bcd(mi) << 8) | _bcd(s)


def build(table: dict) -> list:
    """The sections (bytes each) of a PAT, PMT, SDT, EIT, NIT or SIS (one SCTE 35 cue, as
    zederi9.scte35.encode builds it) given as a dict in the shape
    read() yields: "table" names it; the header fields ("version", "current_next",
    "transport_stream_id", "program_number", "pcr_pid", "original_network_id", "network_id",
    "service_id", "actual", "table_id", ...), its lists ("programs", "streams", "services",
    "events", "transport_streams") and the "descriptors" of each loop, given by "tag" and
    "raw" (hex str or bytes). Coded fields take an int or the {"value": ...} of a record; EIT
    times take the record's strings or the coded ints. A record read from a stream builds back
    into the same table."""
    if not isinstance(table, dict):
        raise TypeError(f"build() takes a dict, not {type(table).__name__}")
    if table.get("table") == "eit" and "events" in table:
        events = []
        for event in table["events"]:
            if not isinstance(event, dict):
                raise TypeError("the entries of 'events' must be dicts")
            event = dict(event)
            start = event.get("start_time")
            if isinstance(start, str):
                if start == "undefined":
                    event["nvod_reference"] = True
                    event.pop("start_time")
                else:
                    event["start_time"] = dvb_time(start)
            if isinstance(event.get("duration"), str):
                event["duration"] = bcd_duration(event["duration"])
            events.append(event)
        table = dict(table, events=events)
    return build_sections(table)
