"""Every capture read through the package equals, record for record, what the dump tool
prints for the same file; pushed bytes in pieces of any size give the same records."""
import io
import subprocess
import sys

import pytest

import zederi9
from conftest import capture_params, push_in_pieces, run_dump


def read_all(source, **options):
    reader = zederi9.read(source, **options)
    return list(reader), reader.summary


@pytest.mark.parametrize("path", capture_params())
def test_read_equals_the_dump(path):
    records, summary = read_all(str(path))
    expected, expected_summary, _, _ = run_dump(path)
    assert len(records) == len(expected)
    for got, want in zip(records, expected):
        assert got == want
        assert list(got) == list(want)  # the same field order
    assert summary == expected_summary


@pytest.mark.parametrize("path", capture_params())
def test_options_follow_the_dump(path):
    first, _, _, _ = run_dump(path)
    pid = first[-1]["pid"] if first else 0
    expected, _, _, _ = run_dump(path, "--all", "--pid", str(pid), "--table", "pat,sdt,eit,pmt")
    records, _ = read_all(path, pids=[pid], tables=["pat", "sdt", "eit", "pmt"], all_versions=True)
    assert records == expected


@pytest.mark.parametrize("path", capture_params())
def test_file_objects_read_as_paths(path):
    records, summary = read_all(str(path))
    with open(path, "rb") as f:
        from_file, file_summary = read_all(f)
    assert from_file == records
    assert file_summary == summary
    from_bytes_io, bytes_summary = read_all(io.BytesIO(path.read_bytes()))
    # A file object without a name is "-", as in the summary.
    assert all(r["file"] == "-" for r in from_bytes_io)
    assert [dict(r, file=str(path)) for r in from_bytes_io] == records
    assert {k: v for k, v in bytes_summary.items() if k != "file"} == {
        k: v for k, v in summary.items() if k != "file"}


@pytest.mark.parametrize("chunk", [1, 97, 188, 1000, 65536, None])
@pytest.mark.parametrize("path", capture_params())
def test_demux_in_pieces_equals_read(path, chunk):
    records, summary = read_all(str(path))
    data = path.read_bytes()
    chunk = chunk or len(data)
    seen = []
    returned, demux = push_in_pieces(data, chunk, callback=seen.append, name=str(path))
    assert returned == records
    assert seen == records
    assert demux.summary == summary
    # Without a name, "file" is null in the records and absent from the summary.
    unnamed, demux = push_in_pieces(data, chunk)
    assert all(r["file"] is None for r in unnamed)
    assert [dict(r, file=str(path)) for r in unnamed] == records
    summary.pop("file")
    assert demux.summary == summary


@pytest.mark.parametrize("unit", [192, 204])
@pytest.mark.parametrize("path", capture_params())
def test_other_packet_sizes(path, unit, tmp_path):
    data = path.read_bytes()
    packets = [data[i:i + 188] for i in range(0, len(data) - 187, 188)]
    if unit == 192:
        wide = b"".join(b"\x00\x01\x02\x03" + p for p in packets)
    else:
        wide = b"".join(p + b"\xaa" * 16 for p in packets)
    file = tmp_path / f"wide{unit}.ts"
    file.write_bytes(wide)
    records, summary = read_all(file)
    expected, expected_summary, _, _ = run_dump(file)
    assert records == expected
    assert summary == expected_summary
    if len(packets) > 1:  # one unit alone is also one 188-byte packet with a tail
        assert summary["packet_size"] == unit
    pushed, demux = push_in_pieces(wide, 1500, name=str(file))
    assert pushed == records
    assert demux.packet_size == summary["packet_size"]


@pytest.mark.parametrize("path", capture_params())
def test_the_module_prints_what_the_dump_prints(path):
    _, _, status, stdout = run_dump(path)
    done = subprocess.run([sys.executable, "-m", "zederi9", str(path)], capture_output=True)
    assert done.stdout == stdout
    assert done.returncode == status
