/*
 * Searches headers and query pairs in the order they were sent, so a repeated name yields its
 * first value. Header names ignore case, query keys do not. The two has methods tell an empty
 * value from an absent one.
 */
#include "doubles/recorded_request.h"

QByteArray RecordedRequest::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool RecordedRequest::hasHeader(QByteArrayView name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString RecordedRequest::queryValue(const QString &key) const
{
    for (const auto &[k, value] : query) {
        if (k == key)
            return value;
    }
    return {};
}

bool RecordedRequest::hasQueryKey(const QString &key) const
{
    for (const auto &pair : query) {
        if (pair.first == key)
            return true;
    }
    return false;
}
