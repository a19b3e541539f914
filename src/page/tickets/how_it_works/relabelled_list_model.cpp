/*
 * Announces all rows without naming roles, so views read every text again.
 */
#include "relabelled_list_model.h"

void RelabelledListModel::setLanguage(const QString &language)
{
    if (_language == language)
        return;
    _language = language;
    Q_EMIT languageChanged();
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}
