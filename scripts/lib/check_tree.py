#!/usr/bin/env python3
"""Checks of the tree that need no build: QML takes its colours from the theme, code reaches the session, the
language, result maps, routes and sheet looks only through their helpers (DOORS), every path the
architecture map names exists, every file of a folder with rooms stands in its domain's room, no page area
or kit room keeps more than LOOSE_FILE_LIMIT files loose, and no two test sources of one folder (one test
program) define a type of the same name outside an anonymous namespace.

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
# The helpers that are the only door to a thing, and the second ways around them that a page must not grow
# again: (file suffixes, folders and files where the pattern belongs, the pattern, the door to use instead).
# Comment lines do not count.
CPP = (".cpp", ".h")
DOORS = [
    (CPP, ("src/core/", "src/shell/", "src/api/"),
     re.compile(r"(?:\.|->)(?:setCurrentUser|updateCurrentUser|adoptMemberRecord|setAuthToken)\("),
     "writes the signed-in member or the token itself; the session owner does: AppSession::updateMember, "
     "AppSession::adoptMemberRecord"),
    (CPP, ("src/core/", "src/shell/", "src/api/", "src/model/"),
     re.compile(r"authToken\(\)(?:\.trimmed\(\))?\.isEmpty\(\)|(?:->|\.)isSignedIn\(\)"),
     "decides \"signed in\" by hand; ask AppState::hasMemberSession() (AppSession.signedIn in QML)"),
    (CPP, ("src/i18n/", "src/catalogue/"),
     re.compile(r"(?:->|\.)localeName\(\)"),
     "derives the interface language from the locale name; use S::languageCode()"),
    # The editing dialog's own answer ("saved", "success") and the checkout's outcome are no result maps.
    (CPP, ("src/api/", "src/cast_engine/", "src/widget/kit/dialog_request.cpp",
           "src/widget/kit/editing_page_controller.cpp", "src/page/tickets/checkout/stripe_checkout.cpp"),
     re.compile(r'(?:u|QStringLiteral\(|QLatin1StringView\(|QLatin1String\()"(?:success|errorMessage)"'),
     "reads or builds a result map by its keys; read it through ApiResultView (ok, errorText, code), build it "
     "with the reelmondeApi… builders of api/api_result.h"),
    ((".qml",), (),
     re.compile(r'\b(?:AppRouter|AppNavigation)\.\w+\([^)]*"/'),
     "names a route path; use the AppRoutes singleton"),
    ((".qml",) + CPP, ("src/widget/kit/sheet/", "src/widget/kit/sheet_request."),
     re.compile(r'"?titleFontSize"?\s*:\s*[0-9]|u"titleFontSize"_s'),
     "sets a sheet's title size as an option; name its style (\"style\": SheetRequest.Compact)"),
]
DOC_PATH = re.compile(r"`((?:src|tests|bench|scripts|docs|cmake|assets)/[^`*<> ]*)`")

# The folders that keep one room per domain, and how a file's name tells its domain: the first room whose
# pattern matches the start of the name (without a test's "test_") owns the file. A file that no pattern
# names may stand in any room (and loose beside the rooms where the folder keeps shared files there); a named
# one stands in its own room, never in another's nor loose. Tests mirror the rooms of their sources. A room
# may keep rooms of its own: its folder is listed below with them, and the outer room's pattern is the union
# of its rooms' and its own files'.
KIT_ROOMS = [
    ("picture", r"NetworkImage|ReelmondePosterImage|reelmonde_image_cache|cached_image_source|icon_image_provider|"
                r"picture_view|qr_code|rounded_box"),
    ("menu", r"AppMenu|ReelmondeMenuActionCard|ReelmondeFillHeightMenuColumn|ReelmondeCompactMenuTrigger|"
             r"ReelmondeSortMenuButton"),
    ("field", r"AppTextField|AppTextArea|AppDropdownField|LanguageSelector|language_labels|CountryPickerContent|"
              r"country_list_model|ReelmondeNotesTextArea|reelmonde_notes_input_formatter|reelmonde_character_limit|"
              r"CustomToggleButtons|kit_fields"),
    ("text", r"text_direction|paragraph_direction|AppValueText|AppValueFlow"),
    ("share", r"share_|Share|clipboard|system_clipboard"),
    ("sheet", r"DraggableAppSheet|sheet_drag_model|ReelmondeSheet|reelmonde_sheet_user_row|"
              r"ReelmondePaginatedUserList|paginated_user_list"),
    ("dialog", r"KitDialog|ReelmondeAlertDialog|ReelmondeDialog|FilePickDialog|DatePickerDialog|date_picker_state"),
    ("scroll", r"PageWheelScroll|wheel_scroll|wheel_pull_gesture|scroll_reveal|after_next_frame"),
    ("feedback", r"BlockingLoader|EmptyDataWidget|ReelmondeTopLinearProgress|ReelmondeRefreshIndicator"),
    ("load", r"load_state|request_turn|paged_list|PagedList|LoadFailurePanel"),
]
REVIEW_ROOMS = [
    ("render", r"review_html|ReviewHtml|LibraryReviewHtmlBody|LibraryReviewSpoilerWidget"),
    ("card", r"library_review_card_header|LibraryReviewCardHeader|LibraryReviewHeaderRatingRow|"
             r"LibraryReviewUserHeaderBody|LibraryReviewEntryHeaderBody|library_review_entry_tile|"
             r"LibraryReviewEntryTile|LibraryReviewEntryFooter|library_review_entry_standalone|LibraryReviewMetaChip|"
             r"LibraryReviewRepliesCountChip"),
]
# The frame pieces that every tab shares (padding, section header, sort bar, the empty, blocked and failure
# views, the tab rules) stand at the room's top.
PROFILE_KIT_ROOMS = [
    ("stats", r"UserProfileStats|user_profile_stats|profile_stats_"),
    ("about", r"UserProfileAbout|user_profile_about|UserProfileRankProgress|UserProfileBadge|user_profile_badges"),
    ("activity", r"UserProfileActivityCard|user_profile_activity_|UserProfilePagedTab|user_profile_paged_tab|"
                 r"UserProfileWatch|UserProfileRatingsTab|UserProfileReviewsTab|UserProfileDiary|UserProfileHistoryTab"),
]
WIDGET_ROOMS = [
    # Before the kit, whose "Reelmonde" would claim the balance chip and the option card.
    ("ticket", r"ticket_|Ticket|ReelmondeTicket|mycred_|Mycred"),
    ("tile", r"LibraryCompactGridTile|LibraryTile|library_tile_|LibraryEntryThumbListBadges|"
             r"library_entry_list_badges|tile_press_tracker"),
    ("review", r"library_reviews?_|LibraryReviews?|review_|Review|spoiler_tag_inserter"),
    ("entry", r"library_entry_|LibraryEntry|rating_distribution_chart|RatingDistributionChart"),
    ("media", r"media_info|MediaInfo"),
    ("cast", r"cast_|Cast"),
    # Before the member room, whose "User" and "user_" would claim the profile tabs.
    ("profile", r"profile_|Profile|user_profile_|UserProfile"),
    # The app bar of the pages pushed on top, before the member room for the same reason.
    ("kit", r"UserSectionAppBar"),
    ("member", r"member_|rank_|Rank|Badge|Emblem|User|user_|InitialAvatar|HomeProfileShortcutCard|soulmate_"),
    ("splash", r"Splash|ReelmondeSplash|CurtainHalf"),
    ("kit", r"App|Reelmonde|reelmonde_|kit_|Kit|ui_kit|dialog_|sheet_|snack_bar|SnackBar|share_|Share|"
            r"clipboard|qr_code|date_picker|DatePicker|Network|icon_|cached_image|picture_|country_|Country|"
            r"language_|Language|paragraph_direction|rounded_box|wheel_|PageWheelScroll|scroll_reveal|"
            r"after_next_frame|display_density|editing_page|paginated_|widget_|library_logging|OverlayHost|"
            r"BlockingLoader|DraggableAppSheet|EmptyDataWidget|FilePickDialog|CustomToggleButtons|RowSettings|"
            r"load_state|request_turn|paged_list|PagedList|LoadFailurePanel"),
]
ENTRY_ROOMS = [
    ("hero", r"LibraryEntryHero|library_entry_hero|LibraryEntryAgeBadge|LibraryEntryStats|library_entry_stats|"
             r"entry_list_actions|HeroBanner"),
    ("info", r"LibraryEntryExternalIds|library_entry_external_ids|LibraryEntryTitlesSection|LibraryEntryAllTitles|"
             r"library_entry_titles|library_entry_alt_titles|LibraryEntryMetadata|library_entry_metadata|"
             r"LibraryEntryLinkText|library_browse_links|LibraryEntryRedeemChip|entry_info"),
    ("tabs", r"DeferredTabPane|LibraryEntryDetailTab|LibraryEntryArtisticPane|LibraryEntryImagesPane|"
             r"LibraryEntryVideosPane|LibraryEntryGallery|library_entry_gallery|LibraryEntryPeopleStrip|"
             r"LibraryEntryPersonCard|LibraryEntryPictureStrip|LibraryEntryRoleGroupCard|LibraryEntryVideoCard|"
             r"library_entry_images|library_entry_people|library_entry_videos|library_entry_tab_metrics|entry_tabs"),
    ("files", r"LibraryEntryOwnFile|library_entry_own_files|library_entry_file_|LibraryEntryFileActionButton|"
              r"library_entry_server_search|entry_server|library_entry_media_texts|local_media_file_check|"
              r"library_entry_redeem|entry_own_files|entry_redeem"),
    ("aporte", r"LibraryEntryAporte|library_entry_aporte|entry_aporte"),
]
HOME_ROOMS = [
    ("splash", r"Splash|splash_"),
    ("desktop", r"Desktop|desktop_"),
    ("feed", r"HomeFeed|home_feed|HomeContinue|HomePopular|HomeRecent|HomeActivity|HomeOnlineUser"),
    ("panel", r"HomeUserPanel|home_user_panel|HomeUserButton|home_panel"),
]
PROFILE_ROOMS = [
    ("lists", r"UserList|user_list|UserProfileListsTab"),
]
COMMUNITY_ROOMS = [
    ("feeds", r"CommunityFeed|CommunityStats|MembersCommunity|community_feeds"),
    ("ranking", r"UserRanking|user_ranking"),
    ("members", r"Member|member_|members_"),
]
INBOX_ROOMS = [
    ("notifications", r"Notification|notification"),
    ("chat", r"Chat|chat_|Conversation|conversation_list|PrivateChat|private_chat|PrivateConversations|"
             r"private_conversations|conversations_controller|conversations_page|Emoji|emoji_|generate_emoji"),
]
SETTINGS_ROOMS = [
    ("general", r"GeneralSettings|general_settings"),
    ("media", r"MediaSettings|media_settings|MediaNas|media_nas|MediaServer|media_server_status"),
]
TICKETS_ROOMS = [
    ("manager", r"TicketManage|ticket_manage|TicketBuy|ticket_buy|TicketAdsFree|ticket_ads_free|reelmonde_ads_free|"
                r"TicketTransfer|ticket_transfer|ticket_spend_tabs|tickets_fixture"),
    ("checkout", r"StripeCheckout|stripe_checkout"),
    ("menu", r"TicketsPage|GamesMenu|QuizHero|tickets_menu"),
    ("how_it_works", r"TicketsHowItWorks|tickets_how_it_works|TicketsSystemTab|TicketsRulesTab|TicketsInfoSection|"
                     r"ticket_actions|ticket_ranks|badge_catalog|relabelled_list"),
]


def union(rooms: list[tuple[str, str]], own: str = "") -> str:
    """The pattern of a room that has rooms: its rooms' patterns and that of the files at its top."""
    return "|".join([pattern for _, pattern in rooms] + ([own] if own else []))


PAGE_ROOMS = [
    ("player", r"player_|Player|library_aporte_player_|LibraryAportePlayer|cast_sheet_|CastSheet|CastDevice"),
    ("library", r"library_page_|LibraryPage|library_browse_view|library_entry_list_model|library_entry_rows|"
                r"library_applied_chips|library_grid_|library_filter_|LibraryFilter|library_people_|"
                r"LibraryPeople|LibrarySearch|LibraryChip|LibraryListRow|LibraryTiles?|library_tiles"),
    ("entry", union(ENTRY_ROOMS, r"entry_|library_entry_|LibraryEntry|LibraryHorizontalMediaStrip|LibraryAporte")),
    ("home", union(HOME_ROOMS, r"Home|home_|EmbeddedPage|LibraryShortcuts|library_shortcuts")),
    ("profile", union(PROFILE_ROOMS, r"PublicProfile|PublicUserProfile|public_user_profile|public_profile|"
                                     r"ProfileSheets|ProfileUserListSheetContent|profile_sheets|SoulmatesSheet|"
                                     r"soulmates_|follow_list_sheet|blocked_users_sheet")),
    ("community", union(COMMUNITY_ROOMS, r"community_")),
    ("inbox", union(INBOX_ROOMS, r"conversations_fixture")),
    ("settings", union(SETTINGS_ROOMS)),
    ("help", r"Contact|contact_|Expandable|expandable_|FaqPage|VersionChangeLog|users_pages|users_texts"),
    ("import", r"Import|import_"),
    ("tickets", union(TICKETS_ROOMS, r"Ticket|ticket_|tickets_")),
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
    "src/widget/kit": (KIT_ROOMS, True),
    "src/widget/review": (REVIEW_ROOMS, True),
    "src/widget/profile": (PROFILE_KIT_ROOMS, True),
    "src/page": (PAGE_ROOMS, True),
    "src/page/entry": (ENTRY_ROOMS, True),
    "src/page/home": (HOME_ROOMS, True),
    "src/page/profile": (PROFILE_ROOMS, True),
    "src/page/community": (COMMUNITY_ROOMS, True),
    "src/page/inbox": (INBOX_ROOMS, True),
    "src/page/settings": (SETTINGS_ROOMS, True),
    "src/page/tickets": (TICKETS_ROOMS, True),
    "src/model": (MODEL_ROOMS, True),
    "src/api": (API_ROOMS, True),
}
# Tests mirror the rooms of their sources.
ROOMED_FOLDERS.update({"tests" + folder[len("src"):]: rooms for folder, rooms in ROOMED_FOLDERS.items()})
# A page area or kit room keeps at most this many files loose beside its rooms; more, and a newcomer no longer
# finds a subsystem from the folder names.
LOOSE_FILE_LIMIT = 40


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


def crowded_folders(repo: Path) -> list[str]:
    faults = []
    for parent in ("src/page", "src/widget", "tests/page", "tests/widget"):
        for folder in sorted(p for p in (repo / parent).iterdir() if p.is_dir()):
            loose = [p for p in folder.iterdir()
                     if p.is_file() and p.name != "CMakeLists.txt" and not p.name.startswith(".")]
            if len(loose) > LOOSE_FILE_LIMIT:
                faults.append(f"{folder.relative_to(repo)}/: {len(loose)} loose files; a page area or kit room of more "
                              f"than {LOOSE_FILE_LIMIT} gets rooms, subfolders named by domain (docs/architecture.md, Rooms)")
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


def door_faults(repo: Path) -> list[str]:
    faults = []
    for path in sorted(p for p in (repo / "src").rglob("*") if p.is_file()):
        relative = path.relative_to(repo).as_posix()
        doors = [(pattern, door) for suffixes, owners, pattern, door in DOORS
                 if path.name.endswith(suffixes) and not relative.startswith(owners)]
        if not doors:
            continue
        for number, line in enumerate(path.read_text().splitlines(), 1):
            if line.lstrip().startswith("//"):
                continue
            for pattern, door in doors:
                if pattern.search(line):
                    faults.append(f"{relative}:{number}: {door}: {line.strip()}")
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
    faults += door_faults(repo)
    faults += room_faults(repo)
    faults += crowded_folders(repo)
    faults += test_program_clashes(repo)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
