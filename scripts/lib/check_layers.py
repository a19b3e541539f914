#!/usr/bin/env python3
"""Checks that includes only go down the target graph: a file of a target may include files of its
own target and of the targets it links (directly or through others), never of a target that links it or
of an unrelated one. Within the casting engine, its rooms keep their seams (ENGINE_SEAMS). Reads the
targets, their files and their links from CMake's file API of a build directory configured with the query
`.cmake/api/v1/query/codemodel-v2`.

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
# The seams between the casting engine's rooms: the files below a room of ENGINE include nothing below the
# paths named for it. The core knows no protocol, so every protocol can use its rooms (the mDNS/DNS-SD room
# too); the proxy knows its routes only through the handler interface, and their table is composed where a
# session's proxy is built (core/session_proxy).
ENGINE = "src/cast_engine/cast_engine/"
ENGINE_SEAMS = {
    "core/": ("protocols/",),
    "core/proxy/": ("core/hls/", "core/remote/", "core/mdns/", "core/session_proxy"),
    "core/mdns/": ("core/proxy/", "core/hls/", "core/ts/", "core/remote/"),
}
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


def seam_faults(path: str, includes: list[str]) -> list[str]:
    if not path.startswith(ENGINE):
        return []
    inside = path[len(ENGINE):]
    faults = []
    for room, closed in ENGINE_SEAMS.items():
        if not inside.startswith(room):
            continue
        for included in includes:
            crossed = next((c for c in closed if included.startswith("cast_engine/" + c)), None)
            if crossed:
                faults.append(f"{path}: includes {included}, but the engine's {room} knows nothing of {crossed}")
    return faults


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
        faults += seam_faults(path, INCLUDE.findall(text))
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
