#include "core/auth/sign_in_requests.h"
#include "core/machine_fault/handbook_image.h"
#include "core/machine_fault/machine_fault_api.h"
#include "dev_server.h"
#include "seed.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"

#include <QTest>

namespace {

// Waits for the task, drops its result and returns the message key of the refusal, or an empty
// string when the task succeeded. Exceptions of other types pass through to the caller.
template <typename T>
QString faultFailureKey(QCoro::Task<T>&& task)
{
    try {
        awaitTask(std::move(task));
    } catch (const MachineFaultApiException& error) {
        return error.messageKey;
    }
    return {};
}

// The days of the two seeded faults that were repaired and cleared a month before the start: one
// day of the factory's story, which lies across two calendar days at most hours of the clock.
QString repairedFrom()
{
    return QString::fromStdString(devserver::localDaysAgoAt(30, 0, 0).substr(0, 10));
}

QString repairedTo()
{
    // Taken from the last minute of the same story day. When that day runs past midnight on the
    // clock, this is the later date, and the two together cover both.
    return QString::fromStdString(devserver::localDaysAgoAt(30, 23, 59).substr(0, 10));
}

} // namespace

// The fault client against the stand-in's seeded records.
class MachineFaultRoutesTest : public QObject {
    Q_OBJECT
private slots:
    void seedsHoldEveryState()
    {
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        const MachineFaultApi api = signedInApi<MachineFaultApi>("W001", "worker123");
        QCOMPARE(awaitTask(api.list(QString(), QStringLiteral("active"))).size(), std::size_t(2));
        const std::vector<MachineFaultRecord> all = awaitTask(api.list());
        // Three idle machines' faults and the four behind the seeded runs' fault pauses.
        QCOMPARE(all.size(), std::size_t(7));
        const auto has = [&all](auto predicate) { return std::any_of(all.begin(), all.end(), predicate); };
        // Clearing a fault and finishing its maintenance are separate: a fault may be over while
        // its maintenance is still pending.
        QVERIFY(has([](const MachineFaultRecord& r) { return !r.isActive() && r.maintenanceStatus == "pending"; }));
        QVERIFY(has([](const MachineFaultRecord& r) {
            return r.maintenanceStatus == "completed" && r.repairDate && !r.faultReason.isEmpty();
        }));
        QVERIFY(has([](const MachineFaultRecord& r) { return r.machineCode == "GRINDER_01"; }));
        QVERIFY(awaitTask(api.status(QStringLiteral("LATHE_01"))).active);

        // Every seeded photo is served with its type; all but one decode.
        int decoded = 0;
        for (const MachineFaultRecord& record : all) {
            for (const MachineFaultPhoto& photo : record.photos) {
                // A photo that cannot be fetched throws and so fails the test; one that arrives
                // but does not decode merely adds nothing to the count.
                decoded += awaitTask(prepareHandbookImage(awaitTask(api.photoBytes(photo.id)))) ? 1 : 0;
            }
        }
        QCOMPARE(decoded, 7);
        QCOMPARE(faultFailureKey(api.photoBytes(999)), QStringLiteral("machine_fault_not_found"));

        const MachineFaultTimeSummary summary =
            awaitTask(api.timeSummary(repairedFrom(), repairedTo(), {}, QStringLiteral("custom")));
        QCOMPARE(summary.faultCount, 2LL);
        // 135 and 45 minutes make 8100 + 2700 = 10800 seconds. The two faults lie on two machines,
        // so the breakdown has two entries as well.
        QCOMPARE(summary.clearedSeconds, 135LL * 60 + 45 * 60);
        QCOMPARE(summary.byMachine.size(), std::size_t(2));
    }

    // A machine outside the client's catalog is named by the server, in the caller's language.
    void aMachineOutsideTheCatalogIsNamedInTheCallersLanguage_data()
    {
        QTest::addColumn<QByteArray>("account");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QString>("name");
        // Only the account changes from row to row. The test itself names no language, so the
        // machine name has to follow the account that signed in.
        QTest::newRow("zh-TW") << QByteArray("A001") << QByteArray("admin123") << QStringLiteral(u"平面磨床");
        QTest::newRow("id") << QByteArray("T001") << QByteArray("tech123") << QStringLiteral("Gerinda permukaan");
        QTest::newRow("vi") << QByteArray("W001") << QByteArray("worker123") << QStringLiteral(u"Máy mài phẳng");
    }
    void aMachineOutsideTheCatalogIsNamedInTheCallersLanguage()
    {
        QFETCH(QByteArray, account);
        QFETCH(QByteArray, password);
        QFETCH(QString, name);
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        const MachineFaultApi api = signedInApi<MachineFaultApi>(account.constData(), password.constData());
        const std::vector<MachineFaultRecord> all = awaitTask(api.list(QStringLiteral("GRINDER_01")));
        QCOMPARE(all.size(), std::size_t(1));
        QCOMPARE(all.front().machineName, name);
        // The summary is a separate request with its own machine names, so the translated name is
        // checked there too.
        const MachineFaultTimeSummary summary = awaitTask(
            api.timeSummary(repairedFrom(), repairedTo(), QStringLiteral("GRINDER_01"), QStringLiteral("custom")));
        QCOMPARE(summary.byMachine.size(), std::size_t(1));
        QCOMPARE(summary.byMachine.front().machineName, name);
    }

    void writesFollowTheRights()
    {
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        const MachineFaultApi worker = signedInApi<MachineFaultApi>("W001", "worker123");
        // The worker is signed in and may read faults, but may neither change their maintenance
        // nor clear them.
        QCOMPARE(faultFailureKey(worker.updateMaintenance(1, "r", "m", "p")),
                 QStringLiteral("machine_fault_no_permission"));
        QCOMPARE(faultFailureKey(worker.clear(QStringLiteral("LATHE_01"))),
                 QStringLiteral("machine_fault_no_permission"));

        const MachineFaultApi technician = signedInApi<MachineFaultApi>("T001", "tech123");
        // The blanks around r must survive: the text is stored as typed, not trimmed.
        const MachineFaultRecord saved = awaitTask(technician.updateMaintenance(1, " r ", "m", "p"));
        QCOMPARE(saved.faultReason, QStringLiteral(" r "));
        // Maintenance is completed first and the fault cleared after it. Clearing ends the fault
        // but keeps the record, so its detail can still be read.
        QCOMPARE(awaitTask(technician.completeMaintenance(1)).maintenanceStatus, QStringLiteral("completed"));
        QVERIFY(!awaitTask(technician.clear(QStringLiteral("LATHE_01"))).active);
        QCOMPARE(awaitTask(technician.detail(1)).status, QStringLiteral("cleared"));

        // These are only the opening 16 bytes of a PNG, not a whole picture, yet the upload takes
        // them.
        const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
        // An empty key means that the upload succeeded. It also uses up the last free place, which
        // is why the next one, with the same arguments apart from the names, is refused for the
        // limit.
        QCOMPARE(faultFailureKey(technician.uploadPhoto(png, QStringLiteral("image/png"), 1, QStringLiteral("a.png"),
                                                        QStringLiteral("a.png"), QStringLiteral("error"))),
                 QString());
        QCOMPARE(faultFailureKey(technician.uploadPhoto(png, QStringLiteral("image/png"), 1, QStringLiteral("b.png"),
                                                        {}, QStringLiteral("error"))),
                 QStringLiteral("machine_fault_photo_limit"));
        // The reply is the record as it stands after the deletion, so the photos can be counted
        // without another request.
        const MachineFaultRecord afterDelete = awaitTask(technician.deletePhoto(101));
        QCOMPARE(afterDelete.photos.size(), std::size_t(2));
        awaitTask(technician.deleteRecord(1));
        // Unlike a cleared fault, a deleted one is gone, and asking for its detail is refused.
        QCOMPARE(faultFailureKey(technician.detail(1)), QStringLiteral("machine_fault_not_found"));
    }
};

TOVRA_TEST(MachineFaultRoutesTest)
#include "machine_fault_routes_test.moc"
