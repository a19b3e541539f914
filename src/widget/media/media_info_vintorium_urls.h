#pragma once

#include <QString>

#include <optional>

// Contribution files of the related site Vintorium, recognised by the host of their URL.

/// The trimmed URL parses and its host is the related site's host (AppConfig::relatedSiteOrigin) or a
/// subdomain of it. A host that merely contains the name ("vintorium.com.example.net") is not one.
bool mediaInfoIsVintoriumUrl(const QString &url);
/// The same test against a given host.
bool mediaInfoIsUrlOfHost(const QString &url, const QString &host);
/// The last segment of the URL's path, trimmed and percent-decoded (the raw segment when that fails); none
/// for a URL without a path or with an empty last segment.
std::optional<QString> mediaInfoFileNameFromVintoriumUrl(const QString &url);
