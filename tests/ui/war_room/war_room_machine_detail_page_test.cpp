/*
 * Opens WarRoomMachineDetailPage in a scene with a fake server and reads back what the page shows,
 * finding its labels by object name. Replies are registered before the page is opened, and the
 * checks then wait, because replies and rebuilt sections arrive through the event loop. The tests
 * cover a full item with untidy values, a first load that fails, and refreshes that fail or
 * overtake each other.
 */
#include "core/l10n/app_text.h"
#include "support/api_paths.h"
#include "support/test_registry.h"
#include "support_ui/page_scene.h"
#include "support_ui/screenshot.h"
#include "ui/navigation/app_navigation.h"
#include "ui/war_room/war_room_history_entry.h"
#include "ui/war_room/war_room_machine_detail_page.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {

// A view for reading the page; it owns neither the scene nor the page, so the scene has to outlive
// it.
struct Detail {
    PageScene& scene;
    WarRoomMachineDetailPage* page;

    // Index 1 is reached after a failed load as well as a good one, so this says that loading has
    // ended, not that it succeeded.
    bool settled() const { return page->findChild<QStackedWidget*>()->currentIndex() == 1; }
    // A label that is absent, hidden or blank gives an empty string, so comparing with QString()
    // means that the user sees no such text. isVisibleTo() asks whether the label would show if
    // the page did, so the page itself need not be on screen.
    QString text(const char* name) const
    {
        auto* label = page->findChild<QLabel*>(QString::fromLatin1(name));
        return label && label->isVisibleTo(page) ? label->text() : QString();
    }
    // Several labels share one object name; they come in the order findChildren() returns them,
    // and the tests compare that order too.
    QStringList texts(const char* name) const
    {
        QStringList out;
        for (QLabel* label : page->findChildren<QLabel*>(QString::fromLatin1(name))) {
            if (label->isVisibleTo(page)) {
                out << label->text();
            }
        }
        return out;
    }
    // Each entry's icon, title and subtitle.
    QStringList entries() const
    {
        QStringList out;
        for (WarRoomHistoryEntry* entry : page->findChildren<WarRoomHistoryEntry*>()) {
            if (!entry->isVisibleTo(page)) {
                continue;
            }
            QStringList parts{QString::number(int(entry->icon()))};
            for (QLabel* label : entry->findChildren<QLabel*>()) {
                // Blank labels add no part, so an entry without a subtitle would read "icon|title"
                // with no trailing bar.
                if (!label->text().isEmpty()) {
                    parts << label->text();
                }
            }
            out << parts.join(QLatin1Char('|'));
        }
        return out;
    }
};

Detail openDetail(PageScene& scene, const char* code)
{
    auto* page = new WarRoomMachineDetailPage(WarRoomApi(QStringLiteral("PHPSESSID=wall"), QStringLiteral("zh-TW")),
                                              QString::fromUtf8(code), QStringLiteral("zh-TW"));
    appPageRouteDetached(&scene.navigator, page);
    return {scene, page};
}

// Builds the expected string in the format of Detail::entries(); the two must change together.
QString entry(ToolkitIcon icon, const char* title, const char* subtitle)
{
    return QString::number(int(icon)) + QLatin1Char('|') + QString::fromUtf8(title) + QLatin1Char('|')
        + QString::fromUtf8(subtitle);
}

} // namespace

class WarRoomMachineDetailPageTest : public QObject {
    Q_OBJECT

private slots:
    void theDetailShowsWorkPausesAndFaults()
    {
        PageScene scene(QSize(900, 1400));
        // The values are untidy on purpose. " fault " still counts as a fault, while the blank
        // control_no, stage_no "0" and zero elapsed time give no work line. The string "true" does
        // not count as open, so that pause gets the check icon. "skipped" is no object and yields
        // no entry.
        scene.server.on("GET", kWarRoomApiPath, FakeServer::Response::json(R"({"success": true, "item": {
            "status_group": " fault ", "elapsed_seconds": 0,
            "occupancy": {"control_no": " ", "drawing_no": "D-1", "process_name": "銑削", "stage_no": "0",
                          "operator_name": "Budi", "start_at": "2026-12-14 08:00:00"},
            "recent_abnormals": [
                {"reason_code": "tool_break", "is_open": true, "paused_at": "2026-12-14 09:00:00",
                 "effective_pause_seconds": 90},
                {"reason_code": "tool_wear", "is_open": "true", "paused_at": "2026-12-13 10:00:00",
                 "effective_pause_seconds": 3600},
                {"reason_code": " ", "is_open": false, "effective_pause_seconds": -40}, "skipped"],
            "recent_faults": [
                {"status": "維修中", "fault_started_at": "2026-12-14 07:20:00", "replaced_parts": "軸承"},
                {"fault_started_at": "2026-12-01 16:45:00"}]}})"));
        Detail detail = openDetail(scene, "A+B 中");
        QTRY_VERIFY(detail.settled());
        // The code holds a plus sign, a space and a Chinese character; a plus left unencoded in a
        // query can be read back as a space.
        QCOMPARE(scene.server.requestsTo(kWarRoomApiPath).value(0).queryValue(QStringLiteral("machine_code")),
                 QStringLiteral("A+B 中"));
        // No name: the code twice.
        QCOMPARE(detail.text("machineName"), QStringLiteral("A+B 中"));
        QCOMPARE(detail.text("machineCode"), QStringLiteral("A+B 中"));
        QCOMPARE(detail.text("errorLine"), QString());
        // The rebuilt sections show on the next turn of the event loop.
        QTRY_COMPARE(detail.texts("workLine"),
                     (QStringList{"狀態：機台故障", "圖號：D-1", "製程：銑削", appText("prod_started_by") + "：Budi",
                                  appText("prod_start_at") + "：2026-12-14 08:00:00"}));
        QCOMPARE(detail.texts("heading"), (QStringList{"目前作業", "近期生產異常", "近期機台故障"}));
        // Pauses round down to whole minutes: 90 s is 1 minute, 3600 s is 1 hour 0 minutes, and
        // -40 s is shown as 0. A blank reason reads 其他, and a missing time leaves the part before
        // the line break empty. A fault without a status gets the general title, and one without
        // parts ends in the line break.
        QCOMPARE(detail.entries(),
                 (QStringList{entry(ToolkitIcon::PauseCircle, "斷刀", "2026-12-14 09:00:00\n1 分鐘"),
                              entry(ToolkitIcon::CheckCircle, "刀具磨耗", "2026-12-13 10:00:00\n1 小時 0 分鐘"),
                              entry(ToolkitIcon::CheckCircle, "其他", "\n0 分鐘"),
                              entry(ToolkitIcon::Wrench, "維修中", "2026-12-14 07:20:00\n軸承"),
                              entry(ToolkitIcon::Wrench, "機台故障", "2026-12-01 16:45:00\n")}));
        QCOMPARE(detail.texts("emptyListText"), QStringList());
        saveScreenshot(scene.navigator, QStringLiteral("war_room_detail_fake.png"));
    }

    void aFailedFirstLoadShowsTheCodeIdleAndEmptyLists()
    {
        PageScene scene;
        scene.server.on("GET", kWarRoomApiPath,
                        FakeServer::Response::json(R"({"success":false,"message_key":"war_room_machine_not_found"})"));
        Detail detail = openDetail(scene, "MILL_99");
        QTRY_VERIFY(detail.settled());
        // The error text comes from the reply's message_key. With no item to show, the name falls
        // back to the code and the status to idle.
        QCOMPARE(detail.text("errorLine"), QStringLiteral("找不到機台"));
        QCOMPARE(detail.text("machineName"), QStringLiteral("MILL_99"));
        // Rebuilt lines show on the next turn of the event loop.
        QTRY_COMPARE(detail.texts("workLine"), QStringList{"狀態：空閒"});
        QTRY_COMPARE(detail.texts("emptyListText"), (QStringList{"近期沒有生產異常", "近期沒有機台故障"}));
        QVERIFY(detail.entries().isEmpty());
    }

    void refreshKeepsTheItemOnFailureAndAppliesOnlyTheLatestLoad()
    {
        PageScene scene;
        FakeServer::Response late =
            FakeServer::Response::json(R"({"success":true,"item":{"machine_name":"舊的","elapsed_seconds":"3660"}})");
        // A held reply stays at the server until releaseHeld(), which lets the test choose when it
        // arrives.
        late.held = true;
        // Replies are used up in request order: opening the page takes the first, and the three
        // refreshes take the broken one, the held one and the newest.
        scene.server.onSequence(
            "GET", kWarRoomApiPath,
            {FakeServer::Response::json(R"({"success":true,"item":{"machine_name":"銑床 09","status_group":"setup"}})"),
             FakeServer::Response::text("not json"), late,
             FakeServer::Response::json(R"({"success":true,"item":{"machine_name":"新的"}})")});
        Detail detail = openDetail(scene, "MILL_09");
        QTRY_COMPARE(detail.text("machineName"), QStringLiteral("銑床 09"));
        auto* refresh = detail.page->findChild<QToolButton*>(QStringLiteral("refreshButton"));

        refresh->click();
        QTRY_COMPARE(detail.text("errorLine"), QStringLiteral("戰情室資料載入失敗"));
        QCOMPARE(detail.text("machineName"), QStringLiteral("銑床 09"));
        // The kept item's lines are rebuilt with the error and show on the next turn.
        QTRY_COMPARE(detail.texts("workLine"), QStringList{"狀態：架機／打樣中"});

        // A slow load overtaken by a newer one: the newer reply stays; no spinner meanwhile.
        refresh->click();
        // Wait until the third request is held before clicking again; otherwise it would not be
        // certain that the held reply belongs to the older load.
        QTRY_COMPARE(scene.server.heldCount(), 1);
        QVERIFY(refresh->isEnabled());
        QVERIFY(detail.settled());
        refresh->click();
        QTRY_COMPARE(detail.text("machineName"), QStringLiteral("新的"));
        // The successful load also clears the error left by the broken reply.
        QCOMPARE(detail.text("errorLine"), QString());
        // Released only once the new name is shown, so the older reply is sure to come last.
        scene.server.releaseHeld();
        ServerScene::settleRequests();
        QTest::qWait(100); // nothing comes of the late reply
        QCOMPARE(detail.text("machineName"), QStringLiteral("新的"));
        // The newest item has no status_group and so reads as idle. Had the late reply been
        // applied, its own name would have replaced the new one.
        QCOMPARE(detail.texts("workLine"), QStringList{"狀態：空閒"});
    }
};

TOVRA_TEST(WarRoomMachineDetailPageTest)
#include "war_room_machine_detail_page_test.moc"
