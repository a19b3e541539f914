/*
 * Checks what happens to a profile picture between picking and sending. One test covers the length
 * check, one the reading of the picked file, and the others prepareProfileUploadBytes(), whose
 * result carries the bytes to send and a flag telling whether they were re-encoded. Asynchronous
 * results are collected through awaitTask(), which also lets exceptions reach the test. The common
 * rule is that bytes which are not re-encoded must come back exactly as they were picked.
 */
#include "support/profile_image_fixtures.h"
#include "support/test_case.h"

#include "support/task_wait.h"
#include "utils/profile_image_upload.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace profile_images;

// The profile pictures before upload: the size limit, the bytes of a picked file, and the scaling that
// re-encodes a picture only when that makes it smaller.
class TestProfileImageUpload : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The limit is inclusive: 5 x 1024 x 1024 = 5,242,880 bytes still pass and one more does not.
    // An empty array is refused as well. The casts are needed because Qt Test requires the
    // streamed type to match the column type exactly.
    void sizeLimit_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << qsizetype(0) << false;
        QTest::newRow("one byte") << qsizetype(1) << true;
        QTest::newRow("exactly 5 MiB") << qsizetype(5'242'880) << true;
        QTest::newRow("one byte more") << qsizetype(5'242'881) << false;
    }

    void sizeLimit()
    {
        QFETCH(qsizetype, size);
        QFETCH(bool, accepted);
        // A run of x is no picture, so the check can depend on the length alone.
        QCOMPARE(isProfileImageWithinSizeLimit(QByteArray(size, 'x')), accepted);
    }

    void bytesOfAPickedFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"avatar.png"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("on disk");
        // Closing writes out the buffered data; without it the reads below could find an empty
        // file.
        file.close();

        // The dialog's own bytes win over the file; without them the file is read; a blank path is nothing.
        QCOMPARE(awaitTask(bytesFromPickedFile({path, "delivered"})), QByteArray("delivered"));
        // The blanks around the path must be trimmed before the file is opened. The empty second
        // member means that no bytes were delivered.
        QCOMPARE(awaitTask(bytesFromPickedFile({u"  "_s + path + u" "_s, {}})), QByteArray("on disk"));
        // Nothing picked gives std::nullopt, while a path that cannot be read throws; callers have
        // to handle the two separately.
        QCOMPARE(awaitTask(bytesFromPickedFile({u"  "_s, {}})), std::nullopt);
        QCOMPARE(PickedFile({path, {}}).fileName(), u"avatar.png"_s);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 awaitTask(bytesFromPickedFile({dir.filePath(u"missing.png"_s), {}})));
        // A folder opens but cannot be read as a file.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(bytesFromPickedFile({dir.path(), {}})));
    }

    // A picture is re-encoded only if its longer side exceeds maxSide and the resulting PNG is
    // smaller than the picked bytes. The first row scales 3000 x 2000 to a side of 1920, so the
    // height is 2000 x 1920 / 3000 = 1280.
    void preparation_data()
    {
        QTest::addColumn<QByteArray>("picked");
        QTest::addColumn<int>("maxSide");
        QTest::addColumn<bool>("reencoded");
        QTest::addColumn<QSize>("sentSize");

        QTest::newRow("3000 x 2000 cover, the PNG is smaller")
            << encoded(blocks(3000, 2000), "jpg", 100) << 1920 << true << QSize(1920, 1280);
        // Noise compresses badly as PNG but is small as a JPEG of quality 5, so this picture
        // exceeds the side and is still sent as picked.
        QTest::newRow("3000 x 2000 cover, the PNG would be larger")
            << encoded(noise(3000, 2000), "jpg", 5) << 1920 << false << QSize(3000, 2000);
        QTest::newRow("1000 x 600 cover fits")
            << encoded(blocks(1000, 600), "jpg", 100) << 1920 << false << QSize(1000, 600);
        QTest::newRow("600 x 600 avatar") << encoded(blocks(600, 600), "jpg", 100) << 512 << true << QSize(512, 512);
        QTest::newRow("400 x 300 avatar fits") << encoded(blocks(400, 300), "png") << 512 << false << QSize(400, 300);
        // A side equal to the limit fits; scaling starts above it.
        QTest::newRow("exactly the longest side")
            << encoded(blocks(512, 200), "png") << 512 << false << QSize(512, 200);
        QTest::newRow("taller than wide: the height becomes the side")
            << encoded(blocks(1000, 3000), "jpg", 100) << 1920 << true << QSize(640, 1920);
        // Orientation 6 makes the stored 4000 x 3000 an upright 3000 x 4000, and 3000 x 1920 /
        // 4000 gives the width of 1440. Measuring before turning would give 1920 x 1440.
        QTest::newRow("EXIF orientation 6: upright before measuring and scaling")
            << withExifOrientation(encoded(blocks(4000, 3000), "jpg", 100), 6) << 1920 << true << QSize(1440, 1920);
        QTest::newRow("EXIF orientation 6 within the side: sent as picked")
            << withExifOrientation(encoded(blocks(600, 400), "jpg", 100), 6) << 1920 << false << QSize(400, 600);
    }

    void preparation()
    {
        QFETCH(QByteArray, picked);
        QFETCH(int, maxSide);
        QFETCH(bool, reencoded);
        QFETCH(QSize, sentSize);
        const PreparedUpload prepared = awaitTask(prepareProfileUploadBytes(picked, maxSide), 30000);
        QCOMPARE(prepared.reencoded, reencoded);
        if (!reencoded) {
            // Byte equality also means that the EXIF data of an untouched picture is kept. The
            // size column is compared for re-encoded rows alone.
            QCOMPARE(prepared.bytes, picked);
            return;
        }
        QVERIFY(prepared.bytes.size() < picked.size());
        // These are the first four bytes of the PNG signature. The escape ends at P, which is no
        // hexadecimal digit.
        QVERIFY(prepared.bytes.startsWith("\x89PNG"));
        QImage sent;
        QVERIFY(sent.loadFromData(prepared.bytes, "png"));
        QCOMPARE(sent.size(), sentSize);
        // The red quarter stands where the upright picture has it.
        const bool turned
            = QTest::currentDataTag() == QByteArray("EXIF orientation 6: upright before measuring and scaling");
        // The turned row is recognised by its exact tag, so renaming it in preparation_data()
        // means renaming it here. A clockwise quarter turn takes the upper left quarter to the
        // upper right: in 1440 x 1920 red is read at (1080, 480).
        const QPoint redAt
            = turned ? QPoint(sent.width() * 3 / 4, sent.height() / 4) : QPoint(sent.width() / 4, sent.height() / 4);
        const QPoint blueAt = turned ? QPoint(sent.width() / 4, sent.height() / 4)
                                     : QPoint(sent.width() * 3 / 4, sent.height() * 3 / 4);
        // The wide thresholds leave room for the colour changes of JPEG compression and scaling.
        QVERIFY(qRed(sent.pixel(redAt)) > 200 && qBlue(sent.pixel(redAt)) < 60);
        QVERIFY(qBlue(sent.pixel(blueAt)) > 200 && qRed(sent.pixel(blueAt)) < 60);
    }

    void whatIsNoPictureIsSentAsPicked_data()
    {
        QTest::addColumn<QByteArray>("picked");
        QTest::newRow("text") << QByteArray("not a picture at all");
        // The first 200 bytes begin like a JPEG but hold no complete picture, so a decoder that
        // fails midway is covered too.
        QTest::newRow("a cut JPEG") << encoded(blocks(3000, 2000), "jpg", 100).left(200);
        QTest::newRow("empty") << QByteArray();
    }

    void whatIsNoPictureIsSentAsPicked()
    {
        QFETCH(QByteArray, picked);
        const PreparedUpload prepared = awaitTask(prepareProfileUploadBytes(picked, 512));
        QVERIFY(!prepared.reencoded);
        QCOMPARE(prepared.bytes, picked);
    }

    void pictureBeyondTheDecoderLimitIsSentAsPicked()
    {
        // A PNG is decoded whole before it is scaled: 4000 x 3000 pixels need 48 MB, beyond a 32 MB limit.
        const int limit = QImageReader::allocationLimit();
        // The limit is static and applies to every reader in the process, which is why the earlier
        // value is saved and put back.
        QImageReader::setAllocationLimit(32);
        const QByteArray picked = encoded(blocks(4000, 3000), "png");
        const PreparedUpload prepared = awaitTask(prepareProfileUploadBytes(picked, 1920), 30000);
        // Has to stand before the checks: a failing QVERIFY or QCOMPARE returns from the function
        // at once and would leave the low limit to later tests.
        QImageReader::setAllocationLimit(limit);
        QVERIFY(!prepared.reencoded);
        QCOMPARE(prepared.bytes, picked);
        // Within the limit the same picture is scaled.
        QVERIFY(awaitTask(prepareProfileUploadBytes(picked, 1920), 30000).reencoded);
    }
};

REELMONDE_GUILESS_TEST_CASE(TestProfileImageUpload)
#include "test_profile_image_upload.moc"
