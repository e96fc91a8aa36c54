"""Shared fixtures: the checkout, the captures beside it and the dump tool of the debug build."""
import json
import os
import subprocess
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
STREAMS = Path(os.environ.get("ZEDERI9_STREAMS_DIR", ROOT.parent / "shared" / "streams"))
DUMP = Path(os.environ.get("ZEDERI9_DUMP", ROOT / "build" / "debug" / "tools" / "dump" / "zederi9-dump"))
CORPUS = ROOT / "fuzz" / "corpus"


def captures():
    return sorted(STREAMS.glob("*.ts")) if STREAMS.is_dir() else []


def capture_params():
    found = captures()
    if not found:
        return [pytest.param(None, marks=pytest.mark.skip(reason=f"no captures in {STREAMS}"))]
    return [pytest.param(p, id=p.name) for p in found]


def run_dump(path, *options):
    """The dump tool's JSON Lines for a file: (table records, summary, exit status)."""
    if not DUMP.is_file():
        pytest.skip(f"{DUMP} is not built (cmake --build --preset debug)")
    done = subprocess.run([str(DUMP), "--json", *options, str(path)], capture_output=True)
    lines = [json.loads(line) for line in done.stdout.decode("utf-8").splitlines()]
    summary = lines.pop()["summary"] if lines and "summary" in lines[-1] else None
    return lines, summary, done.returncode, done.stdout


def push_in_pieces(data, step, **options):
    """Pushes data into a new Demux in pieces of step bytes, as bytes, bytearray and memoryview
    in turn; returns (the records push and close returned, the closed Demux)."""
    import zederi9

    demux = zederi9.Demux(**options)
    kinds = [bytes, bytearray, memoryview]
    records = []
    for i, at in enumerate(range(0, len(data), step)):
        records += demux.push(kinds[i % 3](data[at:at + step]))
    records += demux.close()
    return records, demux
