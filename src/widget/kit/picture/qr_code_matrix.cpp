/*
 * Wraps libqrencode: encode copies the library's result into a value object that owns its bytes,
 * and the queries work on that copy. An empty or oversized text yields a matrix of size 0.
 */
#include "widget/kit/picture/qr_code_matrix.h"

#include <qrencode.h>

QrCodeMatrix QrCodeMatrix::encode(const QString &text)
{
    QrCodeMatrix matrix;
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        return matrix;
    // Version 0 asks for the smallest version that fits; NULL means the text does not fit at all.
    QRcode *code = QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                                     QR_ECLEVEL_H);
    if (!code)
        return matrix;
    matrix._version = code->version;
    matrix._size = code->width;
    // A deep copy, one byte per module, row by row; it has to come before the free below.
    matrix._modules = QByteArray(reinterpret_cast<const char *>(code->data), qsizetype(code->width) * code->width);
    QRcode_free(code);
    return matrix;
}

QList<QPoint> QrCodeMatrix::finderOrigins() const
{
    if (!isValid())
        return {};
    // With 21 modules per side, the top right finder starts at x = 14 and ends at 20.
    return {QPoint(0, 0), QPoint(_size - 7, 0), QPoint(0, _size - 7)};
}

int QrCodeMatrix::dataModuleCount() const
{
    int n = 0;
    for (const char m : _modules)
        n += (quint8(m) & 0xFC) == 0 ? 1 : 0;
    return n;
}
