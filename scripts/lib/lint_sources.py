#!/usr/bin/env python3
"""Runs clang-tidy and clazy over the C++ sources of a configured build, in parallel, and remembers
clean results: a file is checked again only when it, a header it includes, or the tools' settings
change. Exits non-zero when any file has a finding.

    lint_sources.py BUILD_DIR CACHE_DIR
"""

import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
from pathlib import Path

# clazy's level 0 (no false positives) and level 1 (nearly none) checks, and the old-style connections of
# its higher levels; without qstring-ref, whose QStringRef functions Qt 6 no longer has.
CLAZY_CHECKS = ",".join([
    "level0",
    "level1",
    "old-style-connect",
    "no-qstring-ref",
])

# The PCH is GCC's; clang cannot read it, and the sources include what they use anyway.
PCH_FLAG = re.compile(r"\s-include\s+\S*cmake_pch\.hxx|\s-Winvalid-pch|\s-fpch-preprocess")
GCC_ONLY_FLAGS = re.compile(r"\s-fno-gnu-unique|\s-fconcepts-diagnostics-depth=\d+")


def sha(*parts: bytes) -> str:
    digest = hashlib.sha256()
    for part in parts:
        digest.update(part)
        digest.update(b"\0")
    return digest.hexdigest()


def tool_version(tool: str) -> bytes:
    return subprocess.run([tool, "--version"], capture_output=True, check=False).stdout


def header_deps(build_dir: Path) -> dict[str, list[str]]:
    """Object file → the headers it read, as ninja recorded them at the last build."""
    out = subprocess.run(["ninja", "-C", str(build_dir), "-t", "deps"], capture_output=True, text=True,
                         check=True).stdout
    deps: dict[str, list[str]] = {}
    current = None
    for line in out.splitlines():
        if line and not line.startswith(" "):
            current = line.split(":", 1)[0]
            deps[current] = []
        elif current and line.strip():
            deps[current].append(line.strip())
    return deps


def main() -> int:
    if len(sys.argv) != 3 or not sys.argv[1] or not sys.argv[2]:
        # An empty folder would resolve to the working folder and fill it with markers.
        print("usage: lint_sources.py BUILD_DIR CACHE_DIR (neither empty)", file=sys.stderr)
        return 2
    build_dir = Path(sys.argv[1]).resolve()
    cache_dir = Path(sys.argv[2]).resolve()
    repo = Path(__file__).resolve().parents[2]
    cache_dir.mkdir(parents=True, exist_ok=True)

    commands = json.loads((build_dir / "compile_commands.json").read_text())
    src_root = str(repo / "src") + "/"
    entries = [c for c in commands if c["file"].startswith(src_root) and "/build/" not in c["file"]
               and c["file"].endswith(".cpp")]

    filtered = []
    for entry in entries:
        command = entry.get("command") or shlex.join(entry["arguments"])
        command = GCC_ONLY_FLAGS.sub("", PCH_FLAG.sub("", command))
        filtered.append({"directory": entry["directory"], "file": entry["file"], "command": command,
                         "output": entry.get("output", "")})
    # The commands of this checkout only; the cache of results may be shared with other clones.
    lint_db = build_dir / "lint-db"
    lint_db.mkdir(exist_ok=True)
    (lint_db / "compile_commands.json").write_text(json.dumps(filtered))

    deps = header_deps(build_dir)
    settings = sha((repo / ".clang-tidy").read_bytes(), CLAZY_CHECKS.encode(), tool_version("clang-tidy"),
                   tool_version("clazy-standalone"))
    own_headers = (str(repo / "src"), str(build_dir))

    # Paths enter the key relative to the checkout, so that clean clones elsewhere share one cache.
    def portable(text: str) -> bytes:
        return text.replace(str(repo), "@checkout@").encode()

    def key_of(entry: dict) -> str:
        parts = [settings.encode(), portable(entry["command"]), Path(entry["file"]).read_bytes()]
        for header in sorted(deps.get(entry["output"], [])):
            path = Path(header) if os.path.isabs(header) else build_dir / header
            if str(path).startswith(own_headers) and path.exists():
                parts.append(portable(str(path)))
                parts.append(path.read_bytes())
        return sha(*parts)

    def check(entry: dict) -> tuple[str, str]:
        key = key_of(entry)
        marker = cache_dir / key
        if marker.exists():
            return entry["file"], ""
        tidy = subprocess.run(["clang-tidy", "--quiet", "-p", str(lint_db), entry["file"]],
                              capture_output=True, text=True, check=False)
        clazy = subprocess.run(["clazy-standalone", f"-checks={CLAZY_CHECKS}", "-p", str(lint_db),
                                "--header-filter=" + re.escape(src_root), entry["file"]],
                               capture_output=True, text=True, check=False)
        report = ""
        if tidy.returncode != 0:
            report += tidy.stdout + tidy.stderr
        # Only clazy's own findings and errors count: clang's other warnings differ from GCC's, which builds.
        clazy_lines = [line for line in (clazy.stdout + clazy.stderr).splitlines()
                       if "[-Wclazy-" in line or " error: " in line]
        if clazy_lines:
            report += "\n".join(clazy_lines) + "\n"
        if not report:
            marker.touch()
        return entry["file"], report

    failures = 0
    jobs = int(os.environ.get("LINT_JOBS", os.cpu_count() or 4))
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for path, report in pool.map(check, filtered):
            if report:
                failures += 1
                print(f"--- {os.path.relpath(path, repo)}\n{report}", flush=True)
    print(f"clang-tidy and clazy: {len(filtered)} files, {failures} with findings")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
