#pragma once

#include <QString>

/// Badge metals ("bronce" to "diamante") and categories. Look-ups trim and lower-case the key; unknown keys
/// fall back to bronze for images and to the argument itself, untouched, for names.
QString reelmondeBadgeMetalAsset(const QString &metal);
QString localizeReelmondeBadgeMetal(const QString &metal);
QString localizeReelmondeBadgeCategory(const QString &category);
