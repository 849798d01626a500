#include "core/platform/system_camera_scanner.h"
#include "support/await.h"
#include "support/test_registry.h"
#include "support_ui/page_scene.h"
#include "support_ui/screenshot.h"
#include "ui/field_work/offline_work_scene.h"
#include "ui/jobs/job_detail_page.h"
#include "ui/jobs/job_detail_process_card.h"
#include "ui/jobs/scan_job_probe.h"
#include "ui/scan/qr_scan_method_host.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <optional>

namespace {

// "not_scanned_yet" in the scenes' language, built in: shown once the screen's texts are loaded.
const QString kNotScannedYetVi = QStringLiteral("Chưa quét");

struct ScanScene : PageScene {
    ScanJobPage* page = nullptr;

    explicit ScanScene(ScanJobDestination destination = ScanJobDestination::erpView)
    {
        server.on("GET", QStringLiteral("/api/job_detail_api.php"),
                  FakeServer::Response::json(R"({"success":true,"job":{"control_no":"C123"},"processes":[
                      {"id":1,"process_order":1,"process_name":"車削","status_code":"進行中",
                       "batches":[{"batch_no":"1","status_code":"已完成","planned_qty":5}]}]})"));
        page = new ScanJobPage(Session{.role = QStringLiteral("office"),
                                       .cookie = QStringLiteral("SID=7"),
                                       .language = QStringLiteral("vi"),
                                       .permissions = {QStringLiteral("edit_batch")}},
                               destination);
        navigator.pushDetached(page, QStringLiteral("erp_scan_job"));
    }
};

} // namespace

class ScanJobPageTest : public QObject {
    Q_OBJECT
private slots:
    void trimmedNumberOpensTheDetail()
    {
        ScanScene scene;
        ScanJobPageProbe probe(scene.page);
        QVERIFY(QTest::qWaitFor([&] { return probe.scanResult() == kNotScannedYetVi; }, 5000));
        QCOMPARE(scene.page->findChild<QLabel*>(QStringLiteral("navTitle"))->text(),
                 appText(QStringLiteral("scan_job_title")));
        QCoreApplication::processEvents();
        saveScreenshot(scene.navigator, QStringLiteral("scan_job_erp_view_1280.png"));
        probe.scan(QStringLiteral("  C123  "));
        auto* detail = qobject_cast<JobDetailPage*>(scene.navigator.topPage());
        QVERIFY(detail);
        QCOMPARE(scene.navigator.depth(), 3);
        QVERIFY(probe.busy());
        QVERIFY(probe.host()->isBusy());
        QCOMPARE(probe.scanResult(), QStringLiteral("C123"));
        QCOMPARE(scene.page->findChild<QLabel*>(QStringLiteral("scanResult"))->text(), QStringLiteral("C123"));
        QVERIFY(QTest::qWaitFor(
            [&] { return !scene.server.requestsTo(QStringLiteral("/api/job_detail_api.php")).isEmpty(); }, 5000));
        const auto request = scene.server.requestsTo(QStringLiteral("/api/job_detail_api.php")).first();
        QCOMPARE(request.rawQuery, QByteArray("control_no=C123&lang=vi"));
        // The detail got the scan screen's rights: "edit_batch" as role "office", not an administrator.
        QVERIFY(QTest::qWaitFor([&] { return detail->findChild<JobDetailProcessCard*>(); }, 5000));
        auto* card = detail->findChild<JobDetailProcessCard*>();
        if (!card->isOpen()) {
            card->toggle();
        }
        QVERIFY(detail->findChild<QPushButton*>(QStringLiteral("editBatchButton")));
        QVERIFY(!detail->findChild<QPushButton*>(QStringLiteral("forceCloseButton")));
        QVERIFY(!detail->findChild<QPushButton*>(QStringLiteral("tempCloseButton")));

        // One destination at a time.
        probe.scan(QStringLiteral("C999"));
        QCOMPARE(scene.navigator.depth(), 3);
        QCOMPARE(probe.scanResult(), QStringLiteral("C123"));

        const int resets = probe.resetCounter();
        scene.navigator.pop(false);
        QVERIFY(QTest::qWaitFor([&] { return !probe.busy(); }, 2000));
        QCOMPARE(probe.scanResult(), kNotScannedYetVi);
        QCOMPARE(probe.resetCounter(), resets + 1);
        QCOMPARE(probe.host()->resetNonce(), resets + 1);
    }

    void refusedScans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("blank") << QStringLiteral("   ");
        QTest::newRow("login badge") << QStringLiteral("TOVRAQR1:abc");
        QTest::newRow("machine payload") << QStringLiteral("TOVRAMACHINE1:LATHE_01");
    }
    void refusedScans()
    {
        QFETCH(QString, text);
        ScanScene scene;
        ScanJobPageProbe probe(scene.page);
        QVERIFY(QTest::qWaitFor([&] { return probe.scanResult() == kNotScannedYetVi; }, 5000));
        const int resets = probe.resetCounter();
        probe.scan(text);
        QCOMPARE(scene.navigator.depth(), 2);
        QVERIFY(!probe.busy());
        const QString mismatch = appText(QStringLiteral("scan_format_mismatch"));
        QVERIFY(mismatch != QStringLiteral("scan_format_mismatch"));
        QCOMPARE(probe.errorText(), mismatch);
        QCOMPARE(probe.host()->errorText(), mismatch);
        QCOMPARE(probe.resetCounter(), resets + 1);
        QCOMPARE(probe.host()->resetNonce(), resets + 1);
        QCOMPARE(probe.scanResult(), kNotScannedYetVi);

        // A good scan afterwards clears the error.
        probe.scan(QStringLiteral("C123"));
        QVERIFY(probe.errorText().isEmpty());
    }

    // The scan screen left while its text load runs: the late reply finds it gone.
    void pageLeftWhileItsTextsLoad()
    {
        FakeServer::Response slowTexts = FakeServer::Response::json(R"({"status":"ok","translations":{}})");
        slowTexts.held = true;
        ScanScene scene;
        // The first screen's own loads end first, so that only the screen left is kept waiting.
        ServerScene::settleRequests();
        // The load's request is kept back; what the client asks after the reply is answered.
        scene.server.on("POST", QStringLiteral("/api/language_api.php"), slowTexts);
        QPointer<ScanJobPage> page = new ScanJobPage(Session{}, ScanJobDestination::erpView);
        scene.navigator.pushDetached(page);
        QCOMPARE(scene.navigator.depth(), 3);
        QTRY_COMPARE(scene.server.heldCount(), 1);
        scene.navigator.pop(false);
        QTRY_VERIFY(!page);
        scene.server.releaseHeld();
        ServerScene::settleRequests();
        QTest::qWait(100); // nothing comes of the late reply
        QCOMPARE(scene.navigator.depth(), 2);
    }

    // Another load started while the screen's own one runs (the overdue monitor's, right after
    // sign-in) supersedes it and its late reply is dropped: the screen still shows texts, the
    // built-in ones, never its keys.
    void textsSupersededByAnotherLoadStillShow()
    {
        PageScene scene;
        FakeServer::Response slowScreenTexts = FakeServer::Response::json(
            R"({"status":"ok","translations":{"barcode_scanner":"dropped","not_scanned_yet":"dropped"}})");
        slowScreenTexts.held = true;
        const FakeServer::Response otherTexts =
            FakeServer::Response::json(R"({"status":"ok","translations":{"prod_save_failed":"Lưu thất bại"}})");
        // The other load starts as the screen's own one reaches the server, so that it always
        // supersedes it, whatever the time the answers take.
        std::optional<QCoro::Task<bool>> otherLoad;
        scene.server.on("POST", QStringLiteral("/api/language_api.php"), [&](const FakeServer::Request& request) {
            if (!request.body.contains("barcode_scanner")) {
                return otherTexts;
            }
            if (!otherLoad) {
                otherLoad = AppText::load(QStringLiteral("vi"), {QStringLiteral("prod_save_failed")});
            }
            return slowScreenTexts;
        });
        auto* page = new ScanJobPage(Session{.language = QStringLiteral("vi")}, ScanJobDestination::erpView);
        scene.navigator.pushDetached(page);
        QTRY_VERIFY(otherLoad.has_value());
        QVERIFY(awaitTask(std::move(*otherLoad)));
        // The screen's own answer comes after the other load has ended.
        QTRY_COMPARE(scene.server.heldCount(), 1);
        scene.server.releaseHeld();
        ServerScene::settleRequests();
        auto* result = page->findChild<QLabel*>(QStringLiteral("scanResult"));
        QVERIFY(result);
        QTRY_COMPARE(result->text(), kNotScannedYetVi);
        QStringList shown;
        for (const QLabel* label : page->findChildren<QLabel*>()) {
            shown << label->text();
        }
        for (const QString& text :
             {QStringLiteral("Quét lệnh sản xuất"), QStringLiteral("Máy quét mã vạch"),
              QStringLiteral("Lệnh sản xuất tự mở sau khi quét mã vạch"), QStringLiteral("Kết quả quét")}) {
            QVERIFY2(shown.contains(text),
                     qPrintable(text + QStringLiteral(" not in ") + shown.join(QLatin1Char('|'))));
        }
        for (const QString& key : ScanJobPage::textKeys()) {
            QVERIFY2(!shown.contains(key), qPrintable(key));
        }
        QCOMPARE(scene.server.requests().size(), 2);
        saveScreenshot(scene.navigator, QStringLiteral("scan_job_page_superseded_texts_vi.png"));
    }

    // Both screens left while the detail's request runs: neither the detail nor the scan
    // screen that awaits it changes anything when the reply comes.
    void screensLeftWhileTheDetailLoads()
    {
        ScanScene scene;
        FakeServer::Response slowOrder = FakeServer::Response::json(R"({"success":true,"job":{"control_no":"C123"}})");
        slowOrder.held = true;
        scene.server.on("GET", QStringLiteral("/api/job_detail_api.php"), slowOrder);
        ScanJobPageProbe probe(scene.page);
        QVERIFY(QTest::qWaitFor([&] { return probe.scanResult() == kNotScannedYetVi; }, 5000));
        probe.scan(QStringLiteral("C123"));
        QPointer<QWidget> detail = scene.navigator.topPage();
        QPointer<ScanJobPage> scan = scene.page;
        QVERIFY(qobject_cast<JobDetailPage*>(detail));
        QTRY_COMPARE(scene.server.heldCount(), 1);

        scene.navigator.popUntil([](const Navigator::RouteInfo& route) { return route.isFirst; });
        QTRY_VERIFY(!detail && !scan);
        scene.server.releaseHeld();
        ServerScene::settleRequests();
        QTest::qWait(100); // nothing comes of the late reply
        QCOMPARE(scene.navigator.depth(), 1);
        QCOMPARE(scene.server.requestsTo(QStringLiteral("/api/job_detail_api.php")).size(), 1);
    }

    void offlineDestinationsOpenTheOfflineScreen_data()
    {
        QTest::addColumn<int>("destination");
        QTest::addColumn<QString>("titleKey");
        QTest::addColumn<int>("scope");
        QTest::newRow("area 2") << int(ScanJobDestination::area2Offline) << "job_qr_work"
                                << int(ProcessWorkScope::area2Offline);
        QTest::newRow("area 1") << int(ScanJobDestination::area1Other) << "outsource_work"
                                << int(ProcessWorkScope::area1Other);
    }
    void offlineDestinationsOpenTheOfflineScreen()
    {
        QFETCH(int, destination);
        QFETCH(QString, titleKey);
        QFETCH(int, scope);
        ScanScene scene{ScanJobDestination(destination)};
        ScanJobPageProbe probe(scene.page);
        QVERIFY(QTest::qWaitFor([&] { return probe.scanResult() == kNotScannedYetVi; }, 5000));
        QCOMPARE(scene.page->findChild<QLabel*>(QStringLiteral("navTitle"))->text(), appText(titleKey));
        probe.scan(QStringLiteral(" C123 "));
        auto* offline = qobject_cast<OfflineWorkPage*>(scene.navigator.topPage());
        QVERIFY(offline);
        QVERIFY(probe.busy());
        QCOMPARE(OfflineWorkPageProbe(offline).controlNo(), QStringLiteral("C123"));
        QCOMPARE(int(OfflineWorkPageProbe(offline).scope()), scope);
        // It reads with the scan screen's session: language and cookie.
        QTRY_COMPARE(scene.server.requestsTo(QStringLiteral("/api/job_detail_api.php")).size(), 1);
        const auto request = scene.server.requestsTo(QStringLiteral("/api/job_detail_api.php")).first();
        QCOMPARE(request.rawQuery, QByteArray("control_no=C123&lang=vi"));
        QCOMPARE(request.header("Cookie"), QByteArray("SID=7"));

        scene.navigator.pop(false);
        QVERIFY(QTest::qWaitFor([&] { return !probe.busy(); }, 2000));
        QCOMPARE(probe.scanResult(), kNotScannedYetVi);
    }

    // The application's own camera scanner on a machine without a video input, as here and in
    // CI: the camera choice ends in the error outcome, every time, reported by the camera rather
    // than by the wait for a first code. How soon is a figure of scripts/bench.
    void cameraWithoutAVideoInputEndsWithTheDeniedMessage()
    {
        std::unique_ptr<CameraScanner> system = createSystemCameraScanner();
        if (!system) {
            QSKIP("built without Qt Multimedia");
        }
        CameraScanner::install(std::move(system));
        const auto restore = qScopeGuard([] { CameraScanner::install(nullptr); });
        ScanScene scene;
        ScanJobPageProbe probe(scene.page);
        QVERIFY(QTest::qWaitFor([&] { return probe.scanResult() == kNotScannedYetVi; }, 5000));
        QrScanMethodHost* host = probe.host();
        const auto chooseCamera = [host] {
            QTest::mouseClick(host->findChild<QPushButton*>(QStringLiteral("scanUseCameraButton")), Qt::LeftButton);
        };
        for (int round = 0; round < 4; ++round) {
            scene.snacks.clear();
            chooseCamera();
            QCOMPARE(host->mode(), QrScanUiMode::camera);
            QTRY_VERIFY(host->mode() == QrScanUiMode::choose);
            QTRY_COMPARE(scene.snack(), appText(QStringLiteral("camera_permission_denied")));
        }
        // Opened and closed again before the camera has answered.
        for (int round = 0; round < 4; ++round) {
            chooseCamera();
            QCOMPARE(host->mode(), QrScanUiMode::camera);
            if (round % 2 == 1) {
                QCoreApplication::processEvents();
            }
            if (host->mode() == QrScanUiMode::camera) {
                QTest::mouseClick(host->findChild<QPushButton*>(QStringLiteral("scanBackToMethodButton")),
                                  Qt::LeftButton);
            }
            QCOMPARE(host->mode(), QrScanUiMode::choose);
        }
        QTest::qWait(200); // no late camera outcome opens the camera again
        QCOMPARE(host->mode(), QrScanUiMode::choose);
    }
};

TOVRA_TEST(ScanJobPageTest)
#include "scan_job_page_test.moc"
