"""Type hints of zederi9.scte35: a cue record is a dict with the fields of the dump tool's
SIS record (docs/dump-json-schema.md)."""
from typing import Any, Dict, Literal, Tuple, Union, overload

Cue = Dict[str, Any]
FORMATS: Tuple[str, ...]

def decode(cue: Union[str, bytes, bytearray, memoryview]) -> Cue:
    """The record of one base64 or hexadecimal cue, or of a section's bytes, as
    ``zederi9-dump --cue CUE --json`` gives it. ValueError with the dump tool's reason for a
    bad cue, TypeError for another type."""
@overload
def encode(record: Cue, format: Literal["bytes"]) -> bytes: ...
@overload
def encode(record: Cue, format: Literal["base64", "hex"] = ...) -> str:
    """The cue of a record in the shape decode() returns, as base64, hex or bytes."""
