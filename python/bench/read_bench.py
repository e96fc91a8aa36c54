"""Reading speed of the Python package on the EIT-heavy captures, against the dump tool's
decoding core on the same bytes in the same process (zederi9.decode_only: records built, no
Python objects), against merely reading the file in Python, and against a pure-Python EIT
reader doing the same work for the EIT tables (pure_eit.py: sections gathered into tables,
CRC_32 checked, events and the captures' descriptors decoded, DVB text converted), whose
records the benchmark checks against the package's ("same": tables equal, labels aside).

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

sys.path.insert(0, str(Path(__file__).resolve().parent))
import pure_eit  # noqa: E402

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
        t_pure, pure = best(lambda: pure_eit.read(data), args.repeat)
        same, n_pure = pure_eit.same_records(pure, records)
        assert len(records) == len(pushed)
        mb = len(data) / 1e6
        print(f"{name:40} {mb:6.2f} {t_file * 1e3:8.2f}ms {t_core * 1e3:7.2f}ms "
              f"{t_read * 1e3:7.2f}ms {t_demux * 1e3:7.2f}ms {t_read / t_core:5.2f}x "
              f"{t_pure * 1e3:9.2f}ms {t_pure / t_read:5.1f}x  "
              f"({len(records)} tables; pure Python: {n_pure} EIT tables, {same} the same)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
