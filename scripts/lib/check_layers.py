#!/usr/bin/env python3
"""Checks that includes only go down the target graph: a file of a target may include files of its
own target and of the targets it links (directly or through others), never of a target that links it or
of an unrelated one. Reads the targets, their files and their links from CMake's file API of a build
directory configured with the query `.cmake/api/v1/query/codemodel-v2`.

    check_layers.py BUILD_DIR
"""

import json
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# The folders quoted includes are written from: the application's sources, and the casting engine's public
# include folder.
INCLUDE_ROOTS = ("src", "src/cast_engine")
# Raw string literals: code that a generator writes out, not code of its own file.
RAW_STRING = re.compile(r'R"([^(\s]*)\((.*?)\)\1"', re.S)


def load_targets(build_dir: Path) -> tuple[dict[str, dict], Path]:
    reply = build_dir / ".cmake/api/v1/reply"
    index = json.loads(max(reply.glob("index-*.json")).read_text())
    codemodel_file = next(o["jsonFile"] for o in index["objects"] if o["kind"] == "codemodel")
    codemodel = json.loads((reply / codemodel_file).read_text())
    source_dir = Path(codemodel["paths"]["source"])
    targets = {}
    for entry in codemodel["configurations"][0]["targets"]:
        target = json.loads((reply / entry["jsonFile"]).read_text())
        targets[target["id"]] = {
            "name": target["name"],
            "sources": [s["path"] for s in target.get("sources", [])],
            "links": [d["id"] for d in target.get("dependencies", [])],
        }
    return targets, source_dir


def main() -> int:
    build_dir = Path(sys.argv[1]).resolve()
    targets, source_dir = load_targets(build_dir)

    owner: dict[str, str] = {}
    for target_id, target in targets.items():
        for path in target["sources"]:
            if path.startswith("src/"):
                owner.setdefault(path, target_id)

    reach: dict[str, set[str]] = {}

    def reachable(target_id: str) -> set[str]:
        if target_id not in reach:
            reach[target_id] = {target_id}
            for link in targets[target_id]["links"]:
                reach[target_id] |= reachable(link)
        return reach[target_id]

    faults = []
    for path, target_id in sorted(owner.items()):
        if not path.endswith((".cpp", ".h")):
            continue
        text = RAW_STRING.sub('""', (source_dir / path).read_text(errors="replace"))
        for included in INCLUDE.findall(text):
            candidates = [str(Path(path).parent / included)] + [f"{root}/{included}" for root in INCLUDE_ROOTS]
            found = next((c for c in candidates if (source_dir / c).exists()), None)
            if found is None:
                continue  # generated into the build directory, or a system header in quotes
            included_owner = owner.get(found)
            if included_owner is None:
                faults.append(f"{path}: includes {found}, which no target lists")
            elif included_owner not in reachable(target_id):
                faults.append(f"{path} ({targets[target_id]['name']}): includes {found} of "
                              f"{targets[included_owner]['name']}, which {targets[target_id]['name']} does not link")
    for fault in faults:
        print(fault)
    print(f"layering: {len(owner)} files, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
