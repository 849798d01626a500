#include "core/outsource/outsource_order_api.h"
#include "support/await.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "support_ui/shift_round.h"
#include "support_ui/stand_in_scene.h"
#include "ui/jobs/job_detail_page.h"
#include "ui/module_home/control_no_query_box.h"
#include "ui/navigation/app_navigation.h"
#include "ui/outsource/outsource_order_editor_page.h"
#include "ui/setup/setup_home_page.h"
#include "ui/toolkit/card_feed.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QSet>
#include <QTest>

#include <climits>

namespace {

// When the screen's list comes, and what the user does after it.
enum class ListMoment {
    // Pushed, then the reply.
    afterShow,
    // The reply before the screen is first shown.
    beforeShow,
    // The reply while another screen is on top, then back.
    underAnotherScreen,
    // Settled, then the window made smaller and larger.
    afterResize,
    // A work order opened from the setup home and the run left back to it, which reads its lists
    // again.
    backFromSetupRun,
};

} // namespace

Q_DECLARE_METATYPE(ListMoment)

namespace {

// The least part of a card in the view whose drawing is judged.
constexpr int kCardFeedJudgedHeight = 24;

// What is wrong with the cards of `page`'s shown feeds that lie in their scroll area's view,
// empty when nothing: each is shown, has room, stands below the one before it and inside the
// view's width, and its part in the view is drawn (more than one colour: a card shows text or
// an outline on its fill). `inView` counts the cards looked at.
QString undrawnCardInView(QWidget* page, int& inView)
{
    inView = 0;
    const QImage drawn = page->window()->grab().toImage();
    for (const CardFeed* feed : page->findChildren<CardFeed*>()) {
        const QAbstractScrollArea* area = nullptr;
        for (QWidget* above = feed->parentWidget(); above && !area; above = above->parentWidget()) {
            area = qobject_cast<QAbstractScrollArea*>(above);
        }
        if (!feed->isVisible() || !area) {
            continue;
        }
        const QWidget* viewport = area->viewport();
        const QRect view = viewport->rect();
        int lastTop = INT_MIN;
        for (qsizetype index = 0; index < feed->builtCount(); ++index) {
            const QWidget* card = feed->card(index);
            const QRect place(card->mapTo(viewport, QPoint()), card->size());
            // A card without room counts where its top is.
            if (!place.intersects(view) && !view.contains(place.topLeft())) {
                continue;
            }
            ++inView;
            const QString name = QStringLiteral("%1 card %2").arg(feed->objectName()).arg(index);
            if (!card->isVisible() || card->visibleRegion().isEmpty()) {
                return name + QStringLiteral(" is not shown");
            }
            if (place.height() <= 0 || place.top() <= lastTop || place.left() < view.left()
                || place.right() > view.right()) {
                return name
                    + QStringLiteral(" stands at %1,%2 %3x%4")
                          .arg(place.x())
                          .arg(place.y())
                          .arg(place.width())
                          .arg(place.height());
            }
            lastTop = place.top();
            const QRect seen = place.intersected(view).translated(viewport->mapTo(page->window(), QPoint()));
            QSet<QRgb> colours;
            for (int y = seen.top(); y <= seen.bottom() && colours.size() < 2; y += 2) {
                for (int x = seen.left(); x <= seen.right() && colours.size() < 2; x += 2) {
                    colours.insert(drawn.pixel(x, y));
                }
            }
            // A sliver at the view's edge may show the fill alone.
            if (colours.size() < 2 && seen.height() >= kCardFeedJudgedHeight) {
                return name + QStringLiteral(" is not drawn");
            }
        }
    }
    return QString();
}

bool allCardsInViewDrawn(QWidget* page, QString& fault)
{
    int inView = 0;
    fault = undrawnCardInView(page, inView);
    if (fault.isEmpty() && inView == 0) {
        fault = QStringLiteral("no card lies in the view");
    }
    return fault.isEmpty();
}

// The screens of the shift round by name, and those the issue named with their own data.
ShiftRound::Screen cardFeedScreen(const ShiftRound& round, const Session& session, const QString& name)
{
    if (name == QLatin1String("job_detail_007")) {
        return {name, {}, [session] { return new JobDetailPage(QStringLiteral("JC20261015-007"), session); }, {}};
    }
    if (name.startsWith(QLatin1String("outsource_editor_"))) {
        const OutsourceOrderApi api(session.cookie);
        const OutsourceOrderListResult listed = awaitTask(api.load());
        const size_t count = name.section(QLatin1Char('_'), 2).toULong();
        if (listed.items.size() < count) {
            return {};
        }
        std::vector<OutsourceOrderItem> items(listed.items.begin(), listed.items.begin() + long(count));
        return {name,
                {},
                [api, items, listed] {
                    return new OutsourceOrderEditorPage(api, items, listed.vendors, listed.currentUserName);
                },
                {}};
    }
    for (const ShiftRound::Screen& screen : round.screens()) {
        if (screen.name == name) {
            return screen;
        }
    }
    return {};
}

// A row for every screen that fills a card feed, at `moment`.
void addCardFeedScreenRows(const char* label, ListMoment moment)
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<ListMoment>("moment");
    QTest::addColumn<QSize>("window");
    const QStringList feedScreens{"records_list",
                                  "job_detail",
                                  "job_detail_007",
                                  "module_setup",
                                  "module_production",
                                  "ng_list",
                                  "production_abnormal_history",
                                  "module_machine_fault",
                                  "fault_machine_history",
                                  "fault_time",
                                  "outsource_order",
                                  "outsource_editor",
                                  "outsource_editor_2",
                                  "outsource_editor_6",
                                  "admin_machines",
                                  "admin_occupancy_clear",
                                  "admin_people",
                                  "admin_permissions"};
    for (const QString& screen : feedScreens) {
        QTest::addRow("%s, %s", qPrintable(screen), label) << screen << moment << QSize(1100, 1400);
    }
}

// Shows the row's screen as the user meets it and judges the cards in the view.
void checkCardFeedScreenRow()
{
    QFETCH(QString, screen);
    QFETCH(ListMoment, moment);
    QFETCH(QSize, window);
    StandInScene scene(window);
    QVERIFY(QTest::qWaitForWindowExposed(&scene.navigator));
    setAppNavigator(&scene.navigator);
    const Session session = standInSession("A001", "admin123");
    ShiftRound round(scene.navigator, session);
    QVERIFY(round.prepare());
    const ShiftRound::Screen shown = cardFeedScreen(round, session, screen);
    QVERIFY2(shown.build, qPrintable(screen));
    const QString& route = shown.route;
    QWidget* page = shown.build();
    switch (moment) {
    case ListMoment::afterShow:
    case ListMoment::afterResize:
        scene.navigator.pushDetached(page, route);
        break;
    case ListMoment::beforeShow:
        QVERIFY(ShiftRound::settle());
        scene.navigator.pushDetached(page, route);
        break;
    case ListMoment::underAnotherScreen:
        scene.navigator.pushDetached(page, route);
        scene.navigator.pushDetached(new QWidget);
        QVERIFY(ShiftRound::settle());
        scene.navigator.pop();
        break;
    case ListMoment::backFromSetupRun:
        scene.navigator.pushDetached(page, route);
        QVERIFY(ShiftRound::settle());
        emit page->findChild<ControlNoQueryBox*>()->queried(QStringLiteral("JC20261102-021"));
        QTRY_VERIFY(scene.navigator.depth() > 2);
        QVERIFY(ShiftRound::settle());
        saveScreenshot(scene.navigator, QStringLiteral("card_feed_setup_run.png"));
        popToNamedModuleHome(scene.navigator.topPage(), kSetupHomeRoute);
        break;
    }
    QVERIFY(ShiftRound::settle());
    if (moment == ListMoment::afterResize) {
        scene.navigator.resize(window.width() * 2 / 3, window.height() / 3);
        QVERIFY(ShiftRound::settle());
        scene.navigator.resize(window);
        QVERIFY(ShiftRound::settle());
    }
    QCOMPARE(scene.navigator.topPage(), page);
    saveScreenshot(scene.navigator, QStringLiteral("card_feed_%1_%2.png").arg(screen).arg(int(moment)));
    QString fault;
    QTRY_VERIFY2(allCardsInViewDrawn(page, fault), qPrintable(screen + QStringLiteral(": ") + fault));
    setAppNavigator(nullptr);
}

} // namespace

// Every screen that fills a card feed, shown in a window as the user sees it against the stand-in:
// the cards that lie in the view are shown, in place and drawn, whenever the list came. One class
// per moment, so that the rows run side by side.
class CardFeedScreensAfterShowTest : public QObject {
    Q_OBJECT
private slots:
    void theCardsInTheViewAreDrawn_data() { addCardFeedScreenRows("after its show", ListMoment::afterShow); }
    void theCardsInTheViewAreDrawn() { checkCardFeedScreenRow(); }
};

class CardFeedScreensBeforeShowTest : public QObject {
    Q_OBJECT
private slots:
    void theCardsInTheViewAreDrawn_data() { addCardFeedScreenRows("before its show", ListMoment::beforeShow); }
    void theCardsInTheViewAreDrawn() { checkCardFeedScreenRow(); }
};

class CardFeedScreensUnderAnotherScreenTest : public QObject {
    Q_OBJECT
private slots:
    void theCardsInTheViewAreDrawn_data()
    {
        addCardFeedScreenRows("under another screen", ListMoment::underAnotherScreen);
        QTest::newRow("module_setup, back from a setup run")
            << QStringLiteral("module_setup") << ListMoment::backFromSetupRun << QSize(900, 500);
    }
    void theCardsInTheViewAreDrawn() { checkCardFeedScreenRow(); }
};

class CardFeedScreensAfterResizeTest : public QObject {
    Q_OBJECT
private slots:
    void theCardsInTheViewAreDrawn_data() { addCardFeedScreenRows("after a resize", ListMoment::afterResize); }
    void theCardsInTheViewAreDrawn() { checkCardFeedScreenRow(); }
};

TOVRA_TEST(CardFeedScreensAfterShowTest)
TOVRA_TEST(CardFeedScreensBeforeShowTest)
TOVRA_TEST(CardFeedScreensUnderAnotherScreenTest)
TOVRA_TEST(CardFeedScreensAfterResizeTest)
#include "card_feed_screens_e2e_test.moc"
