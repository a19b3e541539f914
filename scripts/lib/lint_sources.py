#!/usr/bin/env python3
"""Runs clang-tidy and clazy over the C++ sources of a configured build, in parallel, and remembers
clean results: a file is checked again only when it, a header it includes, or the tools' settings
change. Exits non-zero when any file has a finding.

Most of a check's time goes into the Qt headers, so the files still to check are taken a few at a time
into one translation unit of the same target (one parse of the headers for the lot). A group that is not
clean, findings or a clash between the files' own names, is checked again file by file, so every finding
is reported against its own file exactly as a check of that file alone reports it.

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
OUTPUT_FLAG = re.compile(r"\s-o\s+(\S+)")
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
        # CMake writes no "output" member before 3.26; the object file is the one ninja's header lists name.
        output = entry.get("output") or OUTPUT_FLAG.search(command).group(1)
        filtered.append({"directory": entry["directory"], "file": entry["file"], "command": command,
                         "output": output})
    # The commands of this checkout only; the cache of results may be shared with other clones.
    lint_db = build_dir / "lint-db"
    lint_db.mkdir(exist_ok=True)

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

    def run_tools(path: str) -> str:
        tidy = subprocess.run(["clang-tidy", "--quiet", "-p", str(lint_db), path],
                              capture_output=True, text=True, check=False)
        clazy = subprocess.run(["clazy-standalone", f"-checks={CLAZY_CHECKS}", "-p", str(lint_db),
                                "--header-filter=" + re.escape(src_root), path],
                               capture_output=True, text=True, check=False)
        report = ""
        if tidy.returncode != 0:
            report += tidy.stdout + tidy.stderr
        # Only clazy's own findings and errors count: clang's other warnings differ from GCC's, which builds.
        clazy_lines = [line for line in (clazy.stdout + clazy.stderr).splitlines()
                       if "[-Wclazy-" in line or " error: " in line]
        if clazy_lines:
            report += "\n".join(clazy_lines) + "\n"
        return report

    def check_alone(entry: dict) -> tuple[str, str]:
        report = run_tools(entry["file"])
        if not report:
            (cache_dir / entry["key"]).touch()
        return entry["file"], report

    def check_together(group: list[dict]) -> bool:
        if run_tools(group[0]["unity"]):
            return False
        for entry in group:
            (cache_dir / entry["key"]).touch()
        return True

    pending = []
    for entry in filtered:
        entry["key"] = key_of(entry)
        if not (cache_dir / entry["key"]).exists():
            pending.append(entry)

    # Files of one target share one command but for their own name and object file.
    by_command: dict[tuple[str, str], list[dict]] = {}
    for entry in pending:
        shared = entry["command"].replace(entry["file"], "@file@")
        shared = shared.replace(entry["output"], "@output@")
        by_command.setdefault((entry["directory"], shared), []).append(entry)
    group_size = int(os.environ.get("LINT_GROUP_SIZE", 6))
    groups = []
    unity_dir = lint_db / "unity"
    unity_dir.mkdir(exist_ok=True)
    unity_commands = []
    for (directory, shared), entries in by_command.items():
        for start in range(0, len(entries), group_size):
            group = entries[start:start + group_size]
            groups.append(group)
            if len(group) < 2:
                continue
            unity = unity_dir / (sha(*(entry["file"].encode() for entry in group))[:16] + ".cpp")
            unity.write_text("".join(f'#include "{entry["file"]}"\n' for entry in group))
            group[0]["unity"] = str(unity)
            unity_commands.append({"directory": directory, "file": str(unity),
                                   "command": shared.replace("@file@", str(unity))
                                                    .replace("@output@", str(unity) + ".o")})
    database = [{name: entry[name] for name in ("directory", "file", "command", "output")} for entry in filtered]
    (lint_db / "compile_commands.json").write_text(json.dumps(database + unity_commands))

    failures = 0
    regrouped = 0
    jobs = int(os.environ.get("LINT_JOBS", os.cpu_count() or 4))
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        alone = [pool.submit(check_alone, group[0]) for group in groups if len(group) == 1]
        together = {pool.submit(check_together, group): group for group in groups if len(group) > 1}
        for done in concurrent.futures.as_completed(together):
            if not done.result():
                regrouped += 1
                alone += [pool.submit(check_alone, entry) for entry in together[done]]
        for done in alone:
            path, report = done.result()
            if report:
                failures += 1
                print(f"--- {os.path.relpath(path, repo)}\n{report}", flush=True)
    print(f"clang-tidy and clazy: {len(filtered)} files, {len(pending)} checked in {len(groups)} groups "
          f"({regrouped} groups checked again file by file), {failures} with findings")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
