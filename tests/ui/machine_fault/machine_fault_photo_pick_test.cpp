/*
 * Exercises pickMachineFaultPhoto with a fake file dialog in place of the real one. One group of
 * cases expects a refusal before any dialog opens, the others let the dialog answer and check the
 * photo or the message that comes back. Qt Test runs init and cleanup around each data row, so
 * every row starts with a fresh fake and an empty call list.
 */
#include "support/await.h"
#include "support/test_registry.h"
#include "support_ui/fake_file_dialogs.h"
#include "ui/machine_fault/machine_fault_photo_pick.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Fault photos get ids from 1 and repair photos from 10, so the ids stay distinct for up to nine
// fault photos.
MachineFaultRecord recordWith(int faultPhotos, int repairPhotos)
{
    MachineFaultRecord record;
    record.id = 7;
    for (int i = 0; i < faultPhotos; ++i) {
        record.photos.push_back({i + 1, QStringLiteral("error"), {}, {}});
    }
    for (int i = 0; i < repairPhotos; ++i) {
        record.photos.push_back({i + 10, QStringLiteral("repair"), {}, {}});
    }
    return record;
}

// Only the eight signature bytes are real; the rest is zero filler that sets the file size.
QByteArray pngOf(qsizetype size)
{
    QByteArray bytes(size, '\0');
    bytes.replace(0, 8, QByteArray("\x89PNG\r\n\x1A\n", 8));
    return bytes;
}

} // namespace

class MachineFaultPhotoPickTest : public QObject {
    Q_OBJECT

    FakeFileDialogs* _dialogs = nullptr;
    // Shared by all rows, so a.png is written twice in pickEndings; WriteOnly truncates the
    // earlier content.
    QTemporaryDir _dir;

    QString fileOf(const QString& name, const QByteArray& content)
    {
        const QString path = _dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }

private slots:
    void init()
    {
        auto dialogs = std::make_unique<FakeFileDialogs>();
        // Taken before the move, which leaves the local pointer empty.
        _dialogs = dialogs.get();
        FileDialogs::install(std::move(dialogs));
    }
    void cleanup() { FileDialogs::install(nullptr); }

    void refusalsBeforeAnyDialog_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("mayManage");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("message"); // "" leaves the line alone
        // The record already holds three repair photos, so an empty message also shows that busy
        // is checked ahead of the limit.
        QTest::newRow("busy") << true << true << true << "repair"
                              << "";
        QTest::newRow("no right") << false << false << true << "error"
                                  << "沒有機台故障操作權限";
        QTest::newRow("not loaded") << false << true << false << "error"
                                    << "沒有機台故障操作權限";
        QTest::newRow("three repair photos") << false << true << true << "repair"
                                             << "故障前與維修後各最多 3 張照片";
    }
    void refusalsBeforeAnyDialog()
    {
        QFETCH(bool, busy);
        QFETCH(bool, mayManage);
        QFETCH(bool, loaded);
        QFETCH(QString, type);
        QFETCH(QString, message);
        const std::optional<MachineFaultRecord> record =
            loaded ? std::optional<MachineFaultRecord>(recordWith(1, 3)) : std::nullopt;
        const MachineFaultPhotoPick pick = awaitTask(pickMachineFaultPhoto(busy, mayManage, record, type));
        QVERIFY(!pick.photo);
        // An absent message and an empty one compare equal here.
        QCOMPARE(pick.message.value_or(QString()), message);
        QVERIFY(_dialogs->calls.isEmpty());
    }

    void aPhotoPassesWithItsLine()
    {
        _dialogs->openAnswer = fileOf(QStringLiteral("主軸.png"), pngOf(1536));
        // Repair photos are at the limit of three but the single fault photo is not, so this
        // passes only if each type is counted separately.
        const MachineFaultPhotoPick pick =
            awaitTask(pickMachineFaultPhoto(false, true, recordWith(1, 3), QStringLiteral("error")));
        QVERIFY(pick.photo);
        QCOMPARE(pick.photo->displayName, QStringLiteral("主軸.png"));
        QCOMPARE(pick.photo->safeUploadName, QStringLiteral("_.png"));
        // 1536 / 1024 gives the 1.5 KB.
        QCOMPARE(pick.message, std::optional<QString>(QStringLiteral("已選擇: 主軸.png (PNG, 1.5 KB)\n照片上傳中…")));
        QCOMPARE(_dialogs->calls.size(), 1);
        QCOMPARE(_dialogs->calls[0].filterLabel, QStringLiteral("images"));
        QCOMPARE(_dialogs->calls[0].extensions,
                 QStringList({"jpg", "jpeg", "png", "webp", "JPG", "JPEG", "PNG", "WEBP"}));
    }

    void pickEndings_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("cancelled") << false << "" << QByteArray() << "";
        QTest::newRow("empty file") << true << "a.png" << QByteArray() << "選擇的檔案是空的";
        // Not empty and named .png, so the refusal must come from the bytes.
        QTest::newRow("not an image") << true << "a.png" << QByteArray(40, 'x') << "照片格式不正確";
        // An empty name makes the test answer with missing.png, which is never written.
        QTest::newRow("gone") << true << "" << QByteArray() << "無法讀取選擇的照片檔案";
    }
    void pickEndings()
    {
        QFETCH(bool, chosen);
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        if (chosen) {
            _dialogs->openAnswer =
                name.isEmpty() ? _dir.filePath(QStringLiteral("missing.png")) : fileOf(name, content);
        }
        const MachineFaultPhotoPick pick =
            awaitTask(pickMachineFaultPhoto(false, true, recordWith(0, 0), QStringLiteral("error")));
        QVERIFY(!pick.photo);
        QCOMPARE(pick.message.value_or(QString()), message);
        // Unlike the early refusals, each of these endings comes after exactly one dialog.
        QCOMPARE(_dialogs->calls.size(), 1);
    }
};

TOVRA_TEST(MachineFaultPhotoPickTest)
#include "machine_fault_photo_pick_test.moc"
