#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

/// The result of adding an entry to a list or removing it.
class ToggleResult
{
    Q_GADGET
    Q_PROPERTY(bool ok MEMBER ok FINAL)
    /// Whether the entry is in the list after the toggle.
    Q_PROPERTY(bool added MEMBER added FINAL)
    Q_PROPERTY(QVariant errorMessage READ errorMessageValue FINAL)

public:
    bool ok = false;
    bool added = false;
    std::optional<QString> errorMessage;

    QVariant errorMessageValue() const;

    bool operator==(const ToggleResult &) const = default;
};

Q_DECLARE_METATYPE(ToggleResult)
