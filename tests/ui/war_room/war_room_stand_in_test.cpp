#include "core/auth/sign_in_requests.h"
#include "support/await.h"
#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "support_ui/stand_in_scene.h"
#include "ui/main/home_openers.h"
#include "ui/navigation/app_navigation.h"
#include "ui/toolkit/tile_grid_layout.h"
#include "ui/war_room/war_room_department_section.h"
#include "ui/war_room/war_room_machine_card.h"
#include "ui/war_room/war_room_machine_detail_page.h"
#include "ui/war_room/war_room_page.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include <mutex>
#include <set>

namespace {

// Waits for the login reply and builds the session from its user and cookie, so the pages opened
// afterwards carry a session the server issued. The test calls it once its scene exists.
Session admin()
{
    const PasswordLoginReply reply =
        awaitTask(postPasswordLogin(QStringLiteral("A001"), QStringLiteral("admin123"), false));
    return Session::fromSignIn(reply.user, reply.setCookie);
}

// Serves both the board and the detail page: in each, the first stacked widget shows its content
// at index 1. The page must contain such a widget, as the lookup isn't checked for null.
bool settled(QWidget* page)
{
    return page->findChild<QStackedWidget*>()->currentIndex() == 1;
}

} // namespace

// The demo admin's war room against the stand-in: every state and department, and a detail.
class WarRoomStandInTest : public QObject {
    Q_OBJECT

private slots:
    void theBoardShowsEveryStateAndOpensADetail_data()
    {
        // Each row pairs a window width with the columns expected in a department's grid: three at
        // 1280, one at 599.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("1280") << 1280 << 3;
        QTest::newRow("599") << 599 << 1;
    }
    void theBoardShowsEveryStateAndOpensADetail()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        StandInScene scene(QSize(width, 1600));
        setAppNavigator(&scene.navigator);
        openHomeFirstScreen(QStringLiteral("module_war_room"), admin(), &scene.navigator);
        auto* board = qobject_cast<WarRoomPage*>(scene.navigator.topPage());
        QVERIFY(board);
        QTRY_VERIFY(settled(board));
        qsizetype catalogued = 0;
        {
            // The lock covers just the read of the size. It is released before the wait below,
            // during which the server may need the same state.
            std::lock_guard lock(scene.standIn.state().mutex);
            catalogued = qsizetype(scene.standIn.state().adminMachines.size());
        }
        QTRY_COMPARE(board->findChildren<WarRoomMachineCard*>().size(), catalogued);
        std::set<WarRoomStatus> shown;
        for (WarRoomMachineCard* card : board->findChildren<WarRoomMachineCard*>()) {
            shown.insert(card->values().status);
        }
        // A set keeps one entry per status, so seven means that seven different states are on
        // show, however many cards share one.
        QCOMPARE(shown.size(), std::size_t(7));
        const auto sections = board->findChildren<WarRoomDepartmentSection*>();
        QCOMPARE(sections.size(), 3);
        for (WarRoomDepartmentSection* section : sections) {
            QVERIFY(section->isVisibleTo(board));
            QCOMPARE(section->grid()->columnsFor(section->grid()->geometry().width()), columns);
        }
        QVERIFY(
            board->findChild<QLabel*>(QStringLiteral("lastUpdated"))->text().startsWith(QStringLiteral("最後更新：")));
        // The width is part of the name, so the two rows don't overwrite each other's picture.
        saveScreenshot(scene.navigator, QStringLiteral("war_room_board_%1.png").arg(width));

        WarRoomMachineCard* lathe = nullptr;
        for (WarRoomMachineCard* card : sections.front()->cards()) {
            // Keeps the earlier match when a card doesn't fit; the pointer stays null if the first
            // department lacks this machine.
            lathe = card->values().machineCode == QStringLiteral("LATHE_03") ? card : lathe;
        }
        QVERIFY(lathe);
        QTest::mouseClick(lathe, Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<WarRoomMachineDetailPage*>(scene.navigator.topPage()));
        // Read after the wait above, when the top page is the detail and no longer the board.
        QWidget* detail = scene.navigator.topPage();
        QTRY_VERIFY(settled(detail));
        QCOMPARE(detail->findChild<QLabel*>(QStringLiteral("machineName"))->text(), QStringLiteral("三號車床"));
        QTRY_VERIFY(detail->findChildren<QLabel*>(QStringLiteral("workLine")).size() >= 5);
        if (width == 1280) {
            saveScreenshot(scene.navigator, QStringLiteral("war_room_detail.png"));
        }
        // The navigator belongs to the local scene, so the global pointer is cleared before the
        // scene is destroyed.
        setAppNavigator(nullptr);
    }
};

TOVRA_TEST(WarRoomStandInTest)
#include "war_room_stand_in_test.moc"
