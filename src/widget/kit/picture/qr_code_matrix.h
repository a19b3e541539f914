#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>

/// The modules of a QR code at error-correction level H (about 30 % of the codewords can be restored,
/// which leaves room for a logo in the middle), in the smallest version that holds the text.
class QrCodeMatrix
{
public:
    /// Encodes `text` as UTF-8 bytes. A text too long for any version gives an invalid matrix.
    static QrCodeMatrix encode(const QString &text);

    bool isValid() const { return _size > 0; }
    /// Version 1..40; 0 when invalid.
    int version() const { return _version; }
    /// Modules per side (17 + 4 × version).
    int size() const { return _size; }

    bool isDark(int x, int y) const { return flags(x, y) & 0x01; }
    /// Part of one of the three finder patterns or their white separators.
    bool isFinder(int x, int y) const { return flags(x, y) & 0x40; }
    /// Part of the data and error-correction area (the modules that damage can hit and H restores).
    bool isData(int x, int y) const { return isInside(x, y) && (flags(x, y) & 0xFC) == 0; }

    /// Top-left modules of the three 7 × 7 finder patterns: top left, top right, bottom left.
    QList<QPoint> finderOrigins() const;

    /// Modules of the data and error-correction area.
    int dataModuleCount() const;
    /// How many data-area modules may be hidden while the code still reads: level H restores 30 % of
    /// the codewords; half of that is allowed, since a covered square also cuts into codewords at its
    /// edges.
    int restorableModules() const { return dataModuleCount() * 15 / 100; }

private:
    /// libqrencode marks each function-pattern module with a flag bit above the two lowest; a module
    /// without any is in the data and error-correction area.
    bool isInside(int x, int y) const { return x >= 0 && y >= 0 && x < _size && y < _size; }
    quint8 flags(int x, int y) const { return isInside(x, y) ? quint8(_modules.at(y * _size + x)) : 0; }

    int _version = 0;
    int _size = 0;
    QByteArray _modules;
};
