"""Stream damage never raises: it is counted as the dump tool counts it. Nothing the fuzz
corpus holds crashes the interpreter."""
import random

import pytest

import zederi9
from conftest import CORPUS, captures, push_in_pieces, run_dump


def damaged(data, seed):
    rnd = random.Random(seed)
    out = bytearray(data)
    for _ in range(max(1, len(out) // 500)):
        out[rnd.randrange(len(out))] = rnd.randrange(256)
    # a lost run of bytes, so the sync bytes must be found again
    cut = rnd.randrange(len(out))
    del out[cut:cut + rnd.randrange(1, 300)]
    return bytes(out[: len(out) - rnd.randrange(0, 100)])


def small_captures():
    found = [p for p in captures() if p.stat().st_size <= 400_000]
    if not found:
        pytest.skip("no captures")
    return found


@pytest.mark.parametrize("seed", range(3))
def test_damage_is_counted_as_the_dump_counts_it(seed, tmp_path):
    for path in small_captures():
        file = tmp_path / f"{path.stem}-{seed}.ts"
        file.write_bytes(damaged(path.read_bytes(), seed))
        reader = zederi9.read(file)
        records = list(reader)
        expected, expected_summary, _, _ = run_dump(file)
        assert records == expected
        if expected_summary is None:  # the dump says the input holds no transport stream
            assert reader.summary["packet_size"] == 0
        else:
            assert reader.summary == expected_summary


def without_position(record):
    return {k: v for k, v in record.items() if k not in ("packet", "time", "time_source")}


@pytest.mark.parametrize("seed", range(3))
def test_damage_pushed_in_pieces_gives_the_records_of_the_file(seed, tmp_path):
    for path in small_captures():
        data = damaged(path.read_bytes(), seed)
        file = tmp_path / "d.ts"
        file.write_bytes(data)
        reader = zederi9.read(file)
        records = list(reader)
        pushed, demux = push_in_pieces(data, 4096, name=str(file))
        # Around damage the packet walks of a file and of pushed bytes may count a packet more
        # or less (the summaries' "packets" differ there), and with it the records' packet
        # indices and times: the tables themselves are the same.
        assert list(map(without_position, pushed)) == list(map(without_position, records))
        got, want = demux.summary, reader.summary
        assert got["errors"] == want["errors"]
        assert (got["sync_losses"], got["truncated"]) == (want["sync_losses"], want["truncated"])


def test_a_truncated_last_packet_is_an_error():
    demux = zederi9.Demux()
    packet = b"\x47\x1f\xff\x10" + b"\xff" * 184
    demux.push(packet * 4 + packet[:100])
    demux.close()
    summary = demux.summary
    assert summary["truncated"] is True
    assert summary["packets"] == 4
    assert summary["errors"] == 1


def test_bytes_without_packets_are_no_error():
    demux = zederi9.Demux()
    assert demux.push(bytes(range(256)) * 40) == []
    demux.close()
    assert demux.summary["packet_size"] == 0
    assert demux.summary["packets"] == 0


@pytest.mark.parametrize("target", ["packets", "dump"])
def test_the_fuzz_corpus_goes_through(target):
    folder = CORPUS / target
    files = sorted(folder.iterdir()) if folder.is_dir() else []
    if not files:
        pytest.skip(f"no corpus in {folder}")
    for file in files:
        data = file.read_bytes()
        list(zederi9.read(file, all_versions=True))
        for step in (188, 1 + len(data) // 3):
            _, demux = push_in_pieces(data, step, all_versions=True)
            assert demux.summary["bytes"] == len(data)
