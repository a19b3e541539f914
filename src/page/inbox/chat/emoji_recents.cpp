/*
 * Keeps used strings newest first and without duplicates, cut to `limit`, announcing each real
 * change.
 */
#include "page/inbox/chat/emoji_recents.h"

void EmojiRecents::use(const QString &emoji)
{
    if (emoji.isEmpty() || (!_emoji.isEmpty() && _emoji.constFirst() == emoji))
        return;
    _emoji.removeAll(emoji);
    _emoji.prepend(emoji);
    if (_emoji.size() > limit)
        _emoji.resize(limit);
    Q_EMIT changed();
}
