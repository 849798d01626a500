#include "support/scoped_time_zone.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "support_ui/stand_in_scene.h"
#include "ui/field_work/offline_work_scene.h"
#include "ui/jobs/scan_job_probe.h"
#include "ui/navigation/app_navigation.h"

#include <QDialog>
#include <QTest>

namespace {

// Scans the number on a scan screen of that destination and waits for the off-line screen.
OfflineWorkPage* scanned(Navigator& navigator, const Session& session, ScanJobDestination destination,
                         const char* controlNo)
{
    auto* scan = new ScanJobPage(session, destination);
    navigator.pushDetached(scan);
    ScanJobPageProbe(scan).scan(QLatin1String(controlNo));
    // The cast gives null when the scan left some other page on top, so a scan that led elsewhere
    // and a load that took too long both reach the caller as null.
    auto* page = qobject_cast<OfflineWorkPage*>(navigator.topPage());
    if (!page || !QTest::qWaitFor([page] { return !OfflineWorkPageProbe(page).loading(); }, 5000)) {
        return nullptr;
    }
    QTest::qWait(50); // laid out for the picture
    return page;
}

} // namespace

// The off-line screen against the stand-in's seeded orders, as scripts/run shows them.
class OfflineWorkSeededTest : public QObject {
    Q_OBJECT
private slots:
    void area2BatchStartedAndFinishedWithNg()
    {
        StandInScene scene(QSize(1280, 900));
        QVERIFY(scene.port > 0);
        const Session technician = standInSession("T001", "tech123");
        QVERIFY(!technician.cookie.isEmpty());

        OfflineWorkPage* page =
            scanned(scene.navigator, technician, ScanJobDestination::area2Offline, "JC20261110-031");
        QVERIFY(page);
        QVERIFY(OfflineWorkPageProbe(page).errorText().isEmpty());
        // Discharge machining follows the lathe, which passed 48 good pieces.
        QCOMPARE(OfflineWorkPageProbe(page).selectedProcessId(), 3013LL);
        QCOMPARE(OfflineWorkPageProbe(page).quantityField()->text(), QStringLiteral("48"));
        saveScreenshot(scene.navigator, QStringLiteral("offline_work_area2_seeded_1280x900.png"));
        // Fewer than the 48 on offer, so 48 - 10 = 38 must still be there for a later batch.
        OfflineWorkPageProbe(page).quantityField()->setText(QStringLiteral("10"));
        shownButton(page, "startButton")->click();
        // By this depth the work page has left the navigator, so its pointer is not used again;
        // the next visit takes a new page from scanned.
        QTRY_COMPARE(scene.navigator.depth(), 1);

        page = scanned(scene.navigator, technician, ScanJobDestination::area2Offline, "JC20261110-031");
        QVERIFY(page);
        QPushButton* finish = shownButton(page, "finishButton");
        QVERIFY(finish);
        saveScreenshot(scene.navigator, QStringLiteral("offline_work_area2_running_1280x900.png"));
        finish->click();
        // Finishing asks in two stages: first whether there were NG pieces, then, on yes, how
        // many.
        QDialog* ask = visibleDialog(page, "completeAskNgDialog");
        QVERIFY(ask);
        ask->findChild<QPushButton*>(QStringLiteral("hasNgButton"))->click();
        QDialog* count = visibleDialog(page, "ngCountDialog");
        QVERIFY(count);
        // Two NG out of the batch of 10 leave 8 good pieces, the figure the next tile is checked
        // for below.
        count->findChild<QLineEdit*>()->setText(QStringLiteral("2"));
        count->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
        QTRY_COMPARE(scene.navigator.depth(), 1);
        QTRY_COMPARE(scene.snack(), QStringLiteral(u"本批已完成"));

        // The 8 good pieces move on to tapping.
        page = scanned(scene.navigator, technician, ScanJobDestination::area2Offline, "JC20261110-031");
        QVERIFY(page);
        QCOMPARE(OfflineWorkPageProbe(page).selectedProcessId(), 3013LL);
        // The lathe's 48 less the 10 already taken. The 2 NG pieces do not come back to this
        // process, or this would read 40.
        QCOMPARE(OfflineWorkPageProbe(page).quantityField()->text(), QStringLiteral("38"));
        const QList<OfflineProcessTile*> tiles = shownIn<OfflineProcessTile>(page);
        // Tiles count from 0, so this is the second one: nothing done there yet, and 8 pieces open
        // to it.
        QCOMPARE(tiles.at(1)->values().subtitle, QStringLiteral(u"已加工 0 PCS｜目前可加工 8 PCS"));
    }

    void seededScopesOnScreen()
    {
        StandInScene scene(QSize(1280, 900));
        QVERIFY(scene.port > 0);
        const Session admin = standInSession("A001", "admin123");

        OfflineWorkPage* running = scanned(scene.navigator, admin, ScanJobDestination::area2Offline, "JC20261110-032");
        QVERIFY(running);
        QVERIFY(shownButton(running, "finishButton"));
        // Started three hours before the stand-in started, on the factory's clock, which is the
        // server's: so it reads on a PC set to any zone, each read after the screen's next second.
        QLabel* elapsed = shownIn<QLabel>(running, QStringLiteral("infoValue")).last();
        // The label has to change under each zone before it is read, since its old text may have
        // been written under the zone before. Three seconds leave room for a tick that comes once
        // a second. Only the first six characters are compared, so 03:00:00 through 03:00:59 all
        // give the expected text.
        QCOMPARE(readInEachPcZone([elapsed] {
                     const QString before = elapsed->text();
                     (void)QTest::qWaitFor([&] { return elapsed->text() != before; }, 3000);
                     return elapsed->text().left(6);
                 }),
                 inEachPcZone(QStringLiteral("03:00:")));
        // The same session does get this button on the area 1 order below, so its absence here
        // goes with the screen or the order and not with the user.
        QVERIFY(!shownButton(running, "forceCloseButton"));
        saveScreenshot(scene.navigator, QStringLiteral("offline_work_area2_elapsed_1280x900.png"));
        popToSystemHome(running);

        OfflineWorkPage* area1 = scanned(scene.navigator, admin, ScanJobDestination::area1Other, "JC20261110-033");
        QVERIFY(area1);
        QCOMPARE(shownButton(area1, "startButton")->text(), QStringLiteral(u"確認材料數量並完成"));
        QVERIFY(shownButton(area1, "tempCloseButton"));
        QVERIFY(shownButton(area1, "forceCloseButton"));
        saveScreenshot(scene.navigator, QStringLiteral("offline_work_area1_seeded_1280x900.png"));
    }
};

TOVRA_TEST(OfflineWorkSeededTest)
#include "offline_work_seeded_test.moc"
