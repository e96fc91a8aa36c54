"""python -m zederi9 FILE...: the tables of each file as JSON Lines, then a summary line, as
``zederi9-dump --json FILE`` prints them; exit status 0, 1 when the stream had errors, 2 for a
usage or input error."""
from __future__ import annotations

import argparse
import json
import sys

from . import TABLE_NAMES, read

PROGRAM = "zederi9"


def _line(record) -> str:
    return json.dumps(record, ensure_ascii=False, separators=(",", ":"))


def _pid(text: str) -> int:
    try:
        value = int(text, 0)
    except ValueError:
        value = -1
    if not 0 <= value <= 0x1FFF or text.startswith("-"):
        raise argparse.ArgumentTypeError(f"'{text}' is not a PID (0 to 0x1FFF)")
    return value


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(
        prog=f"python -m {PROGRAM}",
        description="Shows every PSI/SI table of MPEG-2 transport streams as JSON Lines.",
    )
    parser.add_argument("inputs", nargs="+", metavar="FILE")
    parser.add_argument("--pid", action="append", default=None, help="only these PIDs")
    parser.add_argument("--table", action="append", default=None, choices=None,
                        help="only these tables: " + ", ".join(TABLE_NAMES))
    parser.add_argument("--all", action="store_true", help="every delivery of a table")
    parser.add_argument("-q", "--quiet", action="store_true", help="only the tables")
    args = parser.parse_args(argv)
    pids = None
    tables = None
    try:
        if args.pid:
            pids = [_pid(p) for v in args.pid for p in v.split(",")]
        if args.table:
            tables = [t for v in args.table for t in v.split(",")]
            for t in tables:
                if t not in TABLE_NAMES:
                    raise argparse.ArgumentTypeError(f"unknown table '{t}'")
    except argparse.ArgumentTypeError as e:
        print(f"{PROGRAM}: {e}", file=sys.stderr)
        return 2
    out = sys.stdout
    status = 0
    for path in args.inputs:
        try:
            reader = read(path, pids=pids, tables=tables, all_versions=args.all)
            for record in reader:
                out.write(_line(record) + "\n")
        except OSError as e:
            print(f"{PROGRAM}: cannot open '{path}': {e.strerror}", file=sys.stderr)
            status = max(status, 2)
            continue
        except ValueError as e:
            print(f"{PROGRAM}: {e}", file=sys.stderr)
            status = max(status, 2)
            continue
        summary = reader.summary
        if summary["packet_size"] == 0:
            what = "is empty" if summary["bytes"] == 0 else (
                "holds no transport stream (no sync bytes at 188, 192 or 204-byte spacing)")
            print(f"{PROGRAM}: '{path}' {what}", file=sys.stderr)
            status = max(status, 2)
            continue
        if not args.quiet:
            out.write(_line({"summary": summary}) + "\n")
        out.flush()
        if summary["errors"]:
            n = summary["errors"]
            print(f"{PROGRAM}: '{path}': {n} error{'s' if n != 1 else ''} in the stream",
                  file=sys.stderr)
            status = max(status, 1)
    return status


if __name__ == "__main__":
    sys.exit(main())
