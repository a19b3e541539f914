/*
 * Serves a fixed set of translated texts as a flat, one-level list. Choosing the content replaces
 * the entries inside a model reset, and the views then read them back by role. Between resets the
 * expanded flag is the one part of an entry that changes, and that change is announced for its own
 * row and role.
 */
#include "page/help/expandable_text_list_model.h"

#include "generated/s.h"

using namespace Qt::StringLiterals;

void ExpandableTextListModel::setContent(Content content)
{
    // Setting the same content again does nothing, so it neither rereads the texts after a
    // language change nor resets which entries are open. To reread them, set another content such
    // as None first.
    if (content == _content)
        return;
    beginResetModel();
    _content = content;
    const S texts;
    switch (content) {
    case Content::None:
        _entries.clear();
        break;
    case Content::Faq:
        _entries = {{u"faq1Question"_s, texts.faq1Question(), texts.faq1Answer()},
                    {u"faq2Question"_s, texts.faq2Question(), texts.faq2Answer()},
                    {u"faq3Question"_s, texts.faq3Question(), texts.faq3Answer()}};
        break;
    case Content::ChangeLog:
        // The newest version comes first and opens expanded.
        _entries = {{u"appVersion10Code"_s, texts.appVersion10Code(), texts.appVersion10Description(), true}};
        break;
    }
    endResetModel();
    Q_EMIT contentChanged();
}

int ExpandableTextListModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent must report 0.
    return parent.isValid() ? 0 : int(_entries.size());
}

QVariant ExpandableTextListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = _entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return entry.title;
    case BodyRole:
        return entry.body;
    case ExpandedRole:
        return entry.expanded;
    case TitleKeyRole:
        return entry.titleKey;
    default:
        return {};
    }
}

QHash<int, QByteArray> ExpandableTextListModel::roleNames() const
{
    return {{TitleRole, "title"}, {BodyRole, "body"}, {ExpandedRole, "expanded"}, {TitleKeyRole, "titleKey"}};
}

void ExpandableTextListModel::setExpanded(int row, bool expanded)
{
    // A row outside the list is ignored, and an unchanged state emits no signal.
    if (row < 0 || row >= _entries.size() || _entries.at(row).expanded == expanded)
        return;
    _entries[row].expanded = expanded;
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed, {ExpandedRole});
}
