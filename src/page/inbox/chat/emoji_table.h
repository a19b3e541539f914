#pragma once

/// One emoji of the panel: its group (an index into emojiGroupNames), the emoji as UTF-16 and its
/// English name. Generated at build time from Unicode's emoji-test.txt.
struct EmojiTableRow
{
    int group;
    const char16_t *emoji;
    const char16_t *name;
};

/// The groups in the file's order ("Smileys & Emotion", "People & Body", …), English names.
extern const char16_t *const emojiGroupNames[];
extern const int emojiGroupCount;
/// Every emoji in the file's order, grouped.
extern const EmojiTableRow emojiTableRows[];
extern const int emojiTableRowCount;
