"""Reading speed of the Python package on the EIT-heavy captures, against the dump tool's
decoding core on the same bytes in the same process (zederi9.decode_only: records built, no
Python objects), against merely reading the file in Python, and against the least a
plain pure-Python EIT reader (sections gathered, CRC_32 checked, events and descriptors
decoded, far less than the library does).

    build/python-venv/bin/python python/bench/read_bench.py [--repeat N] [CAPTURE ...]

Captures default to ../shared/streams/dvb-eit-present-following.ts and
sections/eit-schedule.bin (its sections cut into packets of PID 0x12 here first).
"""
import argparse
import io
import sys
import tempfile
import time
from pathlib import Path

import zederi9

ROOT = Path(__file__).resolve().parents[2]
STREAMS = ROOT.parent / "shared" / "streams"


def packetize_sections(data: bytes, pid: int = 0x12) -> bytes:
    """Whole sections, one after the other, cut into 188-byte packets (each section starts a
    packet, after a pointer_field of 0; the rest of its last packet is stuffing)."""
    out = bytearray()
    cc = 0
    at = 0
    while at + 3 <= len(data):
        length = 3 + (((data[at + 1] & 0x0F) << 8) | data[at + 2])
        section = data[at:at + length]
        at += length
        payload = b"\x00" + section
        for i in range(0, len(payload), 184):
            start = 0x40 if i == 0 else 0
            chunk = payload[i:i + 184]
            out += bytes([0x47, start | (pid >> 8), pid & 0xFF, 0x10 | cc])
            out += chunk + b"\xff" * (184 - len(chunk))
            cc = (cc + 1) & 0x0F
    return bytes(out)


def _crc_table():
    table = []
    for i in range(256):
        c = i << 24
        for _ in range(8):
            c = ((c << 1) ^ 0x04C11DB7) if c & 0x80000000 else (c << 1)
        table.append(c & 0xFFFFFFFF)
    return table


CRC_TABLE = _crc_table()


def crc32(data) -> int:
    c = 0xFFFFFFFF
    for b in data:
        c = ((c << 8) & 0xFFFFFFFF) ^ CRC_TABLE[(c >> 24) ^ b]
    return c


def _eit_section(s):
    """A pure-Python EIT section decode: the header, every event, every descriptor raw, the
    short event descriptor's language, name and text (Latin-1 taken as is)."""
    events = []
    at = 14
    end = len(s) - 4
    while at + 12 <= end:
        loop = ((s[at + 10] & 0x0F) << 8) | s[at + 11]
        descriptors = []
        d = at + 12
        stop = min(d + loop, end)
        while d + 2 <= stop:
            tag, length = s[d], s[d + 1]
            body = s[d + 2:d + 2 + length]
            entry = {"tag": tag, "length": length, "raw": body.hex()}
            if tag == 0x4D and length >= 5:
                name_len = body[3]
                entry["fields"] = {
                    "language": body[:3].decode("latin-1"),
                    "event_name": body[4:4 + name_len].decode("latin-1"),
                    "text": body[5 + name_len:].decode("latin-1"),
                }
            descriptors.append(entry)
            d += 2 + length
        events.append({
            "event_id": (s[at] << 8) | s[at + 1],
            "start_time": s[at + 2:at + 7].hex(),
            "duration": s[at + 7:at + 10].hex(),
            "running_status": s[at + 10] >> 5,
            "descriptors": descriptors,
        })
        at += 12 + loop
    return {"table_id": s[0], "service_id": (s[3] << 8) | s[4], "version": (s[5] >> 1) & 0x1F,
            "section_number": s[6], "events": events}


def pure_python_eit(data: bytes) -> int:
    """A plain pure-Python EIT reader of PID 0x12: sections gathered from the packets, CRC_32
    checked, decoded by _eit_section (far less than the library does: no table gathering,
    no character sets, one descriptor decoded)."""
    pending = None
    sections = []

    def cut(buf):
        while len(buf) >= 3 and buf[0] != 0xFF:
            length = 3 + (((buf[1] & 0x0F) << 8) | buf[2])
            if len(buf) < length:
                return buf
            section = bytes(buf[:length])
            if crc32(section) == 0 and section[0] in range(0x4E, 0x70):
                sections.append(_eit_section(section))
            buf = buf[length:]
        return None

    for at in range(0, len(data) - 187, 188):
        p = data[at:at + 188]
        if p[0] != 0x47 or (((p[1] & 0x1F) << 8) | p[2]) != 0x12 or not p[3] & 0x10:
            continue
        i = 4 + (1 + p[4] if p[3] & 0x20 else 0)
        if p[1] & 0x40:
            pointer = p[i]
            if pending is not None:
                cut(pending + p[i + 1:i + 1 + pointer])
            pending = cut(bytearray(p[i + 1 + pointer:]))
        elif pending is not None:
            pending = cut(pending + p[i:])
    return len(sections)


def best(fn, repeat):
    times = []
    result = None
    for _ in range(repeat):
        t = time.perf_counter()
        result = fn()
        times.append(time.perf_counter() - t)
    return min(times), result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("captures", nargs="*")
    args = parser.parse_args()
    inputs = []
    if args.captures:
        inputs = [(Path(c).name, Path(c).read_bytes()) for c in args.captures]
    else:
        eit = STREAMS / "dvb-eit-present-following.ts"
        schedule = STREAMS / "sections" / "eit-schedule.bin"
        if eit.is_file():
            inputs.append((eit.name, eit.read_bytes()))
        if schedule.is_file():
            inputs.append((schedule.name + " (packetized)", packetize_sections(schedule.read_bytes())))
    if not inputs:
        print(f"no captures in {STREAMS}", file=sys.stderr)
        return 1
    print(f"{'input':40} {'MB':>6} {'file read':>10} {'core':>9} {'read()':>9} {'Demux':>9} "
          f"{'ratio':>6} {'pure Python':>11} {'ahead':>6}")
    for name, data in inputs:
        with tempfile.NamedTemporaryFile(suffix=".ts") as f:
            f.write(data)
            f.flush()
            t_file, _ = best(lambda: Path(f.name).read_bytes(), args.repeat)
        t_core, n_core = best(lambda: zederi9.decode_only(data), args.repeat)
        t_read, records = best(lambda: list(zederi9.read(io.BytesIO(data), all_versions=True)), args.repeat)
        t_demux, pushed = best(lambda: zederi9.Demux(all_versions=True).push(data), args.repeat)
        t_pure, n_pure = best(lambda: pure_python_eit(data), args.repeat)
        assert len(records) == len(pushed)
        mb = len(data) / 1e6
        print(f"{name:40} {mb:6.2f} {t_file * 1e3:8.2f}ms {t_core * 1e3:7.2f}ms "
              f"{t_read * 1e3:7.2f}ms {t_demux * 1e3:7.2f}ms {t_read / t_core:5.2f}x "
              f"{t_pure * 1e3:9.2f}ms {t_pure / t_read:5.1f}x  "
              f"({len(records)} tables; the pure-Python reader: {n_pure} EIT sections)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
