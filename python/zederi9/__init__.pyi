"""Type hints of the zederi9 package. A table is a dict with the fields and nesting of the dump
tool's JSON records (docs/dump-json-schema.md)."""
import os
from typing import IO, Any, Callable, Dict, Iterable, Iterator, List, Optional, Tuple, Union

Table = Dict[str, Any]
Summary = Dict[str, Any]
Path = Union[str, bytes, os.PathLike]
Pids = Union[None, int, Iterable[int]]
Tables = Union[None, str, Iterable[str]]
Buffer = Union[bytes, bytearray, memoryview]

__version__: str
library_version: str
TABLE_NAMES: Tuple[str, ...]

class Reader(Iterator[Table]):
    """The tables of one input, in the order the stream completes them."""

    def __init__(
        self,
        source: Union[Path, IO[bytes]],
        pids: Pids = ...,
        tables: Tables = ...,
        all_versions: bool = ...,
    ) -> None: ...
    def __iter__(self) -> "Reader": ...
    def __next__(self) -> Table: ...
    @property
    def summary(self) -> Summary:
        """The dump tool's summary object of the input (complete at the end of the iteration)."""
    @property
    def packet_size(self) -> int:
        """188, 192 or 204; 0 when the input holds no transport stream; -1 before reading."""

class Demux:
    """Decodes bytes pushed in pieces of any size (the packet size is found from them)."""

    def __init__(
        self,
        pids: Pids = ...,
        tables: Tables = ...,
        all_versions: bool = ...,
        callback: Optional[Callable[[Table], Any]] = ...,
        name: Optional[str] = ...,
    ) -> None: ...
    def push(self, data: Buffer) -> List[Table]:
        """Decodes the bytes; returns the tables they completed (each also given to callback)."""
    def close(self) -> List[Table]:
        """Ends the input: a last packet cut short is counted. Returns the last tables."""
    @property
    def summary(self) -> Summary:
        """The dump tool's summary object; "file" is the name given, absent without one."""
    @property
    def packet_size(self) -> int: ...
    @property
    def packets(self) -> int: ...

def read(
    path_or_file: Union[Path, IO[bytes]],
    pids: Pids = ...,
    tables: Tables = ...,
    all_versions: bool = ...,
) -> Reader: ...
def decode_only(data: Buffer) -> int:
    """Decodes the bytes with the dump tool's core alone (records built, no Python objects);
    returns how many records it built. The benchmark's reference."""
def build(table: Table) -> List[bytes]:
    """The sections of a PAT, PMT, SDT, EIT, NIT or SIS given as a dict in the shape read() yields
    (descriptors by "tag" and "raw"); a record read from a stream builds back into it."""
def packetize(
    sections: Iterable[Union[bytes, bytearray]],
    pid: int,
    continuity_counter: int = ...,
    packed: bool = ...,
) -> Tuple[bytes, int]:
    """The sections cut into 188-byte packets of one PID, and the continuity_counter of the
    PID's next packet."""

from . import scte35 as scte35
