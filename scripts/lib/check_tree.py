#!/usr/bin/env python3
"""Checks of the tree that need no build: QML takes its colours from the theme, and every path the
architecture map names exists.

    check_tree.py REPO
"""

import re
import sys
from pathlib import Path

# A colour written out in QML: "#rrggbb", Qt.rgba/Qt.rgb/Qt.hsla of literal numbers, Qt.tint, or a
# colour name ("transparent" is no colour and stays allowed).
LITERAL_COLOUR = re.compile(
    r'"#[0-9a-fA-F]{3,8}"|Qt\.(?:rgba?|hsla?|hsva?)\(\s*[0-9.]+\s*,|Qt\.tint\(|'
    r':\s*"(?:white|black|red|green|blue|gray|grey|yellow|orange|magenta|cyan|purple|pink)"')
DOC_PATH = re.compile(r"`((?:src|tests|bench|scripts|docs|cmake|assets)/[^`*<> ]*)`")


def main() -> int:
    repo = Path(sys.argv[1]).resolve()
    faults = []
    for qml in sorted((repo / "src").rglob("*.qml")):
        for number, line in enumerate(qml.read_text().splitlines(), 1):
            if LITERAL_COLOUR.search(line):
                faults.append(f"{qml.relative_to(repo)}:{number}: a literal colour; add it to the theme: {line.strip()}")
    for doc in (repo / "docs").glob("*.md"):
        for path in DOC_PATH.findall(doc.read_text()):
            if not (repo / path.rstrip("/")).exists():
                faults.append(f"{doc.relative_to(repo)}: names {path}, which does not exist")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
