"""zederi9: MPEG-2 transport stream PSI/SI tables and descriptors, read fast through the
zederi9 C++ library.

Every table comes out as a dict with exactly the fields and nesting of the dump tool's JSON
(``zederi9-dump --json``, docs/dump-json-schema.md): the same decoding core makes both.

    import zederi9
    for table in zederi9.read("capture.ts", tables=["sdt", "eit"]):
        print(table["table"], table["pid"])
"""
from __future__ import annotations

from . import _zederi9, scte35
from ._writing import build
from ._zederi9 import TABLE_NAMES, Demux, Reader, decode_only, library_version, packetize

__all__ = [
    "read", "Reader", "Demux", "build", "scte35", "packetize", "decode_only", "TABLE_NAMES",
    "library_version", "__version__",
]
__version__ = "0.1.0"


def read(path_or_file, pids=None, tables=None, all_versions=False) -> Reader:
    """Reads a transport stream and yields its tables, in the order the stream completes them.

    ``path_or_file`` is a path (str, bytes or os.PathLike) or a binary file object (with
    ``readinto`` or ``read``). ``pids`` keeps only the tables of these PIDs (ints 0 to 0x1FFF);
    ``tables`` only these tables (names of ``TABLE_NAMES``: "pat", "pmt", "sdt", "eit", ...).
    Discovery always covers the whole stream, as the dump tool's does. With ``all_versions``
    every delivery of a table is yielded, not each version once.

    Packet sizes 188, 192 and 204 are found from the sync bytes. Damage in the stream never
    raises: it is counted in the returned Reader's ``summary`` (the dump tool's summary
    object), complete once the iteration has ended. Bad arguments raise TypeError or
    ValueError; a path that cannot be opened raises OSError.
    """
    return Reader(path_or_file, pids=pids, tables=tables, all_versions=all_versions)
