#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

/// The fixed texts of the FAQ and change-log pages: title and body pairs in display order, read from the
/// message catalogue when the content is set (the language of that moment), and which of them are expanded.
/// Entries are kept by message key, so two titles that read alike in some language stay two entries.
class ExpandableTextListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

    /// Which texts the list holds; setting it reads them anew.
    Q_PROPERTY(Content content READ content WRITE setContent NOTIFY contentChanged FINAL)

public:
    enum class Content { None, Faq, ChangeLog };
    Q_ENUM(Content)
    enum Role { TitleRole = Qt::UserRole + 1, BodyRole, ExpandedRole, TitleKeyRole };

    using QAbstractListModel::QAbstractListModel;

    Content content() const { return _content; }
    void setContent(Content content);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// Opens or closes the entry at `row`; other entries keep their state.
    Q_INVOKABLE void setExpanded(int row, bool expanded);

Q_SIGNALS:
    void contentChanged();

private:
    struct Entry
    {
        QString titleKey;
        QString title;
        QString body;
        bool expanded = false;
    };

    Content _content = Content::None;
    QList<Entry> _entries;
};
