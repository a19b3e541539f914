#pragma once

#include <QString>

/// Path builders of the entry and profile pages.
class AppRoutes
{
public:
    static QString libraryEntryOf(int entryId);
    /// The user name is percent-encoded as one path segment, so "/" or "?" in a name cannot change
    /// the route; the router decodes it again.
    static QString publicProfileOf(const QString &username);
    static QString publicProfileByIdOf(int userId);
};
