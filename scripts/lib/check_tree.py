#!/usr/bin/env python3
"""Checks of the tree that need no build: QML takes its colours from the theme, every path the
architecture map names exists, every file of a folder with rooms stands in its domain's room, and no two
test sources of one folder (one test program) define a type of the same name outside an anonymous namespace.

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

# The folders that keep one room per domain, and how a file's name tells its domain: the first room whose
# pattern matches the start of the name (without a test's "test_") owns the file. A file that no pattern
# names may stand in any room (and loose beside the rooms where the folder keeps shared files there); a named
# one stands in its own room, never in another's nor loose. Tests mirror the rooms of their sources.
WIDGET_ROOMS = [
    ("tile", r"LibraryCompactGridTile|LibraryTile|library_tile_|LibraryEntryThumbListBadges|"
             r"library_entry_list_badges|tile_press_tracker"),
    ("review", r"library_reviews?_|LibraryReviews?|review_|Review|spoiler_tag_inserter"),
    ("entry", r"library_entry_|LibraryEntry|rating_distribution_chart|RatingDistributionChart"),
    ("media", r"media_info|MediaInfo"),
    ("cast", r"cast_|Cast"),
    # Before the member room, whose "User" and "user_" would claim the profile tabs.
    ("profile", r"profile_|Profile|user_profile_|UserProfile"),
    ("member", r"member_|rank_|Rank|Badge|Emblem|User|user_|InitialAvatar|HomeProfileShortcutCard"),
    ("splash", r"Splash|ReelmondeSplash|CurtainHalf"),
    ("kit", r"App|Reelmonde|reelmonde_|kit_|Kit|ui_kit|dialog_|sheet_|snack_bar|SnackBar|share_|Share|"
            r"clipboard|qr_code|date_picker|DatePicker|Network|icon_|cached_image|picture_|country_|Country|"
            r"language_|Language|paragraph_direction|rounded_box|wheel_pull|display_density|editing_page|"
            r"paginated_|widget_|library_logging|OverlayHost|BlockingLoader|DraggableAppSheet|EmptyDataWidget|"
            r"FilePickDialog|CustomToggleButtons|RowSettings"),
]
PAGE_ROOMS = [
    ("player", r"player_|Player|library_aporte_player_|LibraryAportePlayer|cast_sheet_|CastSheet|CastDevice"),
    ("library", r"library_page_|LibraryPage|library_browse_view|library_entry_list_model|library_entry_rows|"
                r"library_applied_chips|library_grid_|library_filter_|LibraryFilter|library_people_|"
                r"LibraryPeople|LibrarySearch|LibraryChip|LibraryListRow|LibraryTiles?|library_tiles"),
    ("entry", r"entry_|library_entry_|LibraryEntry|library_browse_links|LibraryHorizontalMediaStrip|"
              r"local_media_file_check|LibraryAporte"),
]
MODEL_ROOMS = [
    ("review", r"library_reviews?_"),
    ("library", r"library_entry|library_tv_|entry_|rating_score_bucket|user_list|lists_load_result|toggle_result|"
                r"reelmonde_person_pick"),
    ("member", r"reelmonde_user"),
    ("social", r"private_message|message_user|conversation|block_|follow_|community_feed_|leaderboard_"),
    ("profile", r"profile_|user_profile_"),
    ("ticket", r"mycred_|reelmonde_badge_|reelmonde_ticket_|roulette_"),
    ("media", r"reelmonde_media_server_|reelmonde_server_|reelmonde_video_path_|playback_progress|player_track"),
]
API_ROOMS = [
    ("media", r"reelmonde_server_"),
]
# folder: (its rooms, whether files of no domain may stand loose beside the rooms)
ROOMED_FOLDERS = {
    "src/widget": (WIDGET_ROOMS, False),
    "tests/widget": (WIDGET_ROOMS, False),
    "src/page": (PAGE_ROOMS, True),
    "tests/page": (PAGE_ROOMS, True),
    "src/model": (MODEL_ROOMS, True),
    "src/api": (API_ROOMS, True),
}


def owner_room(rooms: list[tuple[str, str]], name: str) -> str | None:
    stem = name.split(".", 1)[0]
    if stem.startswith("test_"):
        stem = stem[len("test_"):]
    return next((room for room, pattern in rooms if re.match(pattern, stem)), None)


def room_faults(repo: Path) -> list[str]:
    faults = []
    for folder, (rooms, loose_allowed) in ROOMED_FOLDERS.items():
        base = repo / folder
        # Tool settings (.qmllint.ini) hold for a whole folder and stand at its top.
        for path in sorted(p for p in base.rglob("*")
                           if p.is_file() and p.name != "CMakeLists.txt" and not p.name.startswith(".")):
            parts = path.relative_to(base).parts
            room = parts[0] if len(parts) > 1 else None
            owner = owner_room(rooms, path.name)
            if owner is None:
                if room is None and not loose_allowed:
                    faults.append(f"{path.relative_to(repo)}: loose beside the rooms of {folder}/; it belongs in one")
            elif owner != room:
                where = f"in {room}/" if room else f"loose in {folder}/"
                faults.append(f"{path.relative_to(repo)}: a file of {owner}/ {where}; it belongs in {folder}/{owner}/")
    return faults


# What a test source defines at file scope: a namespace opening, a class, struct or enum definition, or a brace.
SCOPE_TOKEN = re.compile(r"namespace\s*\{|namespace\s+[\w:]+\s*\{|\b(?:class|struct|enum(?:\s+class)?)\s+(\w+)"
                         r"(?:\s+final)?\s*(?::[^;{]*)?\{|[{}]")
COMMENT_OR_TEXT = re.compile(r'//[^\n]*|/\*.*?\*/|R"(\w*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def file_scope_types(source: Path) -> set[str]:
    """The types a source defines at file scope outside an anonymous namespace."""
    text = COMMENT_OR_TEXT.sub('""', source.read_text())
    names, scopes = set(), []
    for token in SCOPE_TOKEN.finditer(text):
        at_file_scope = all(scope in ("named", "anonymous") for scope in scopes)
        if token.group(0).startswith("namespace"):
            scopes.append("anonymous" if re.fullmatch(r"namespace\s*\{", token.group(0)) else "named")
        elif token.group(0) == "}":
            if scopes:
                scopes.pop()
        else:
            if token.group(1) and at_file_scope and "anonymous" not in scopes:
                names.add(token.group(1))
            scopes.append("body")
    return names


def test_program_clashes(repo: Path) -> list[str]:
    # The test sources of one folder link into one program: two file-scope types of one name there would be
    # one type to the linker, and each source's inline members would silently run the other's code.
    faults = []
    for folder in sorted({p.parent for p in (repo / "tests").rglob("test_*.cpp")}):
        owners: dict[str, list[str]] = {}
        for source in sorted(folder.glob("test_*.cpp")):
            for name in file_scope_types(source):
                owners.setdefault(name, []).append(source.name)
        for name, sources in sorted(owners.items()):
            if len(sources) > 1:
                faults.append(f"{folder.relative_to(repo)}: {', '.join(sources)} each define {name} in one test "
                              "program; rename one or put it in an anonymous namespace")
    return faults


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
    faults += room_faults(repo)
    faults += test_program_clashes(repo)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
