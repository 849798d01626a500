#include "core/auth/sign_in_requests.h"
#include "core/packaging/packaging_api.h"
#include "core/platform/fitted_image_decode.h"
#include "dev_server.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/stand_in_server.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

namespace {

// Waits for the task and gives the message key of a packaging refusal, or an empty text when the
// call goes through. Other exceptions pass on to the caller. The task comes as an rvalue reference
// because it can be moved but not copied.
template <typename T>
QString packagingFailureKey(QCoro::Task<T>&& task)
{
    try {
        awaitTask(std::move(task));
    } catch (const PackagingApiException& error) {
        return error.messageKey;
    }
    return {};
}

QByteArray pngOf(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // A QImage made from a size has undefined pixels until it is filled.
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// The packaging client against the stand-in's seeded guides.
class PackagingRoutesTest : public QObject {
    Q_OBJECT
private slots:
    void seededOrdersLeadToAStoredAndANewGuide()
    {
        StandIn standIn;
        const PackagingApi office = signedInApi<PackagingApi>("O001", "office123");
        // The number is sent with spaces around it and must still find the order.
        const PackagingGuide stored = awaitTask(office.lookup(QStringLiteral(" JC20261020-001 ")));
        QVERIFY(stored.exists);
        QCOMPARE(stored.drawingNo, QStringLiteral("DWG-7731-A"));
        QVERIFY(!stored.vendor.isEmpty() && stored.createdAt && stored.updatedAt);
        int decoded = 0;
        for (const PackagingSlot& slot : stored.slotList) {
            if (slot.hasPhoto) {
                QVERIFY(!slot.originalName.isEmpty());
                decoded += decodeImageFitted(awaitTask(office.photoBytes(slot.id)), QSize(400, 400)).isNull() ? 0 : 1;
            }
        }
        QCOMPARE(decoded, 2);

        // An order without a stored guide still gives its drawing number, but no slots.
        const PackagingGuide fresh = awaitTask(office.lookup(QStringLiteral("JC20261022-014")));
        QVERIFY(!fresh.exists);
        QCOMPARE(fresh.drawingNo, QStringLiteral("DWG-9050-C"));
        QVERIFY(fresh.slotList.empty());

        QCOMPARE(packagingFailureKey(office.lookup(QStringLiteral("JC-NONE"))), QStringLiteral("job_not_found"));
        QCOMPARE(packagingFailureKey(office.photoBytes(999)), QStringLiteral("packaging_photo_not_found"));
        // The office account found this same order above, so the refusal comes from the account.
        QCOMPARE(packagingFailureKey(
                     signedInApi<PackagingApi>("W001", "worker123").lookup(QStringLiteral("JC20261020-001"))),
                 QStringLiteral("packaging_no_permission"));
    }

    void saveAndUploadKeepWhatWasSent()
    {
        StandIn standIn;
        const PackagingApi office = signedInApi<PackagingApi>("O001", "office123");
        QCOMPARE(packagingFailureKey(office.save({}, {}, {})), QStringLiteral("packaging_drawing_required"));

        const PackagingGuide saved = awaitTask(office.save(
            QStringLiteral("DWG-9050-C"), {{1, QStringLiteral("a ")}, {2, {}}, {3, {}}, {4, {}}}, QStringLiteral("V")));
        QVERIFY(saved.exists);
        QCOMPARE(saved.vendor, QStringLiteral("V"));
        QCOMPARE(saved.slot(1).note, QStringLiteral("a "));
        QCOMPARE(saved.createdByName, QStringLiteral("林美玲"));

        const QByteArray png = pngOf(QSize(32, 24));
        const PackagingGuide uploaded = awaitTask(office.uploadPhoto(
            png, QStringLiteral("image/png"), QStringLiteral("DWG-9050-C"), QStringLiteral("box.png"),
            QStringLiteral("n3"), QStringLiteral("箱.png"), 3, QStringLiteral("V2")));
        const PackagingSlot third = uploaded.slot(3);
        QVERIFY(third.hasPhoto && third.id > 0);
        QCOMPARE(third.note, QStringLiteral("n3"));
        // The original name is the one sent in its own argument, not the file name box.png.
        QCOMPARE(third.originalName, QStringLiteral("箱.png"));
        // An upload also stores the vendor sent with it, here V2 over V, while the note of slot 1
        // stays.
        QCOMPARE(uploaded.vendor, QStringLiteral("V2"));
        QCOMPARE(uploaded.slot(1).note, QStringLiteral("a "));
        QCOMPARE(awaitTask(office.photoBytes(third.id)), png);
    }

    void uploadsAreCheckedByTypeAndSize_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<qlonglong>("slotNo");
        QTest::addColumn<QString>("key");
        const QByteArray png = pngOf(QSize(8, 8));
        // Zeros after the PNG data bring it to exactly 8 MiB: a PNG of 100 bytes would get 8388508
        // of them. The start is still a PNG, so the next row differs by one byte of size and
        // nothing else.
        QByteArray largest = png + QByteArray(8388608 - png.size(), '\0');
        QTest::newRow("8 MiB") << largest << "image/png" << 1LL << "";
        QTest::newRow("one byte more") << largest + '\0' << "image/png" << 1LL << "packaging_photo_too_large";
        QTest::newRow("named JPEG, is PNG") << png << "image/jpeg" << 1LL << "packaging_photo_invalid";
        QTest::newRow("GIF") << QByteArray("GIF89a-not-allowed") << "image/gif" << 1LL << "packaging_photo_invalid";
        // Bytes and type match here, so the slot number alone causes the refusal.
        QTest::newRow("slot 5") << png << "image/png" << 5LL << "packaging_photo_invalid";
    }
    void uploadsAreCheckedByTypeAndSize()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, mime);
        QFETCH(qlonglong, slotNo);
        QFETCH(QString, key);
        StandIn standIn;
        const PackagingApi office = signedInApi<PackagingApi>("O001", "office123");
        QCOMPARE(
            packagingFailureKey(office.uploadPhoto(bytes, mime, QStringLiteral("DWG-9050-C"), QStringLiteral("a.png"),
                                                   {}, QStringLiteral("a.png"), slotNo, {})),
            key);
    }
};

TOVRA_TEST(PackagingRoutesTest)
#include "packaging_routes_test.moc"
