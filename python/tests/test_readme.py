"""The README's five lines of Python run on a capture and list its services and events."""
import re
import subprocess
import sys

import pytest

from conftest import ROOT, STREAMS


@pytest.mark.parametrize(
    "capture, line",
    [
        ("dvb-eit-present-following.ts", "eit 8810 2017-08-23T11:00:00Z LA NEWSROOM"),
        ("dvb-small-multiplex.ts", "sdt 1  Italia 1"),
    ],
)
def test_the_readme_lists_services_and_events(capture, line):
    path = STREAMS / capture
    if not path.is_file():
        pytest.skip(f"{path} is absent")
    readme = (ROOT / "README.md").read_text(encoding="utf-8")
    code = re.search(r"```python\n(.*?)```", readme, re.S).group(1)
    assert len(code.strip().splitlines()) == 5
    done = subprocess.run([sys.executable, "-c", code.replace("capture.ts", str(path))],
                          capture_output=True, text=True, check=True)
    assert line in done.stdout.splitlines()
