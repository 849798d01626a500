/*
 * Drives ExceptionHomePage against a scripted server and checks the texts it shows, the requests
 * it sends and the pages it pushes. The cases script the replies before the page opens, since the
 * opening alone starts the first read. They then wait until the page's probe reports idle and
 * compare the shown lines with the recorded requests. Rows for the data-driven cases come from the
 * function of the same name ending in _data.
 */
#include "support/test_registry.h"
#include "support/time_limits.h"
#include "support_ui/ng_page_support.h"
#include "ui/main/home_openers.h"
#include "ui/toolkit/plain_text_label.h"

#include <QToolButton>

namespace {

// Both values come back in the expected requests: the language as lang=zh-TW at the end of the
// queries, the cookie unchanged in the Cookie header. Changing either one means changing those
// literals too.
const Session kSession{.cookie = QStringLiteral("PHPSESSID=ng"), .language = QStringLiteral("zh-TW")};

QStringList figures(QWidget* page)
{
    return shownTexts(page, QStringLiteral("figureLine"));
}

// Joins the label and the value with a full-width colon, so ("exc_today_qty", "7") gives the label
// text followed by "：7". The value is read as Latin-1, which is enough for digits.
QString figureLine(const char* key, const char* value)
{
    return appText(key) + QStringLiteral(u"：") + QLatin1String(value);
}

} // namespace

class ExceptionHomePageTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheFiguresOnceLoaded()
    {
        NgScene scene;
        // One figure comes as a string, one as a number and month_qty is absent: the page must
        // show 3, 7 and 0.
        scene.server.on("GET", kExceptionPath,
                        FakeServer::Response::json(R"({"success":true,"today_count":"3","today_qty":7})"));
        auto* page = scene.push(new ExceptionHomePage(kSession));
        QVERIFY(scene.waitIdle<ExceptionHomePageProbe>(page));
        QCOMPARE(figures(page),
                 (QStringList{figureLine("exc_today_count", "3"), figureLine("exc_today_qty", "7"),
                              figureLine("exc_month_qty", "0")}));
        QVERIFY(shownNamed(page, QStringLiteral("errorLine")).isEmpty());
        const auto requests = ngRequests(scene.server, "summary");
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().rawQuery, QByteArray("action=summary&lang=zh-TW"));
    }

    void aFailedRefreshShowsItsLineAboveTheLastFigures_data()
    {
        QTest::addColumn<int>("failure"); // 0 refusal, 1 HTML page, 2 silence
        QTest::addColumn<QString>("errorKey");
        QTest::newRow("refusal") << 0 << "exc_no_permission";
        QTest::newRow("not json") << 1 << "nas_connection_failed";
        QTest::newRow("time-out") << 2 << "nas_connection_failed";
    }
    void aFailedRefreshShowsItsLineAboveTheLastFigures()
    {
        QFETCH(int, failure);
        QFETCH(QString, errorKey);
        NgScene scene;
        // Replies are used in order: this one feeds the opening read, the one appended below feeds
        // the refresh.
        QList<FakeServer::Response> replies{
            FakeServer::Response::json(R"({"success":true,"today_count":2,"today_qty":5,"month_qty":40})")};
        if (failure == 0) {
            replies << FakeServer::Response::json(R"({"success":false,"message_key":"exc_no_permission"})");
        } else if (failure == 1) {
            replies << FakeServer::Response::text("<html>502</html>", 502);
        } else {
            // Nothing releases this reply, so only the client's own time limit can end the
            // refresh.
            replies << heldReply("{}");
        }
        scene.server.onSequence("GET", kExceptionPath, replies);
        auto* page = scene.push(new ExceptionHomePage(kSession));
        QVERIFY(scene.waitIdle<ExceptionHomePageProbe>(page));
        // Only the refresh that meets silence runs out; the first read keeps its own limit.
        std::optional<ScopedTimeLimitCut> divisor;
        if (failure == 2) {
            divisor.emplace("GET", kExceptionPath);
        }
        page->findChild<QToolButton*>(QStringLiteral("refreshButton"))->click();
        // The click only starts the request, so the error line has to be waited for. Once it
        // shows, the figures can be compared directly.
        QTRY_COMPARE(shownTexts(page, QStringLiteral("errorLine")), QStringList{appText(errorKey)});
        // None of the failing replies carries figures, so 2, 5 and 40 can only be left over from
        // the first read.
        QCOMPARE(figures(page),
                 (QStringList{figureLine("exc_today_count", "2"), figureLine("exc_today_qty", "5"),
                              figureLine("exc_month_qty", "40")}));
    }

    void buttonsPushTheListWithoutWaiting_data()
    {
        // The number is the position among the shown view buttons, so the rows depend on their
        // order on the page.
        QTest::addColumn<int>("button");
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("all") << 0 << QByteArray("action=list&lang=zh-TW");
        QTest::newRow("setup") << 1 << QByteArray("action=list&type=setup&lang=zh-TW");
        QTest::newRow("production") << 2 << QByteArray("action=list&type=production&lang=zh-TW");
    }
    void buttonsPushTheListWithoutWaiting()
    {
        QFETCH(int, button);
        QFETCH(QByteArray, query);
        NgScene scene;
        answerNgActions(scene.server,
                        {{"summary", FakeServer::Response::json(R"({"success":true})")},
                         {"list", FakeServer::Response::json(R"({"success":true,"items":[]})")}});
        auto* page = scene.push(new ExceptionHomePage(kSession));
        QVERIFY(scene.waitIdle<ExceptionHomePageProbe>(page));
        shownNamed<QPushButton>(page, QStringLiteral("viewButton")).at(button)->click();
        // Compared without waiting, so the push has to happen inside click(), before the list's
        // reply can arrive. The depth is the scene's bottom page, the home and the list.
        QCOMPARE(scene.navigator.depth(), 3);
        QVERIFY(qobject_cast<ExceptionListPage*>(scene.navigator.topPage()));
        QTRY_COMPARE(ngRequests(scene.server, "list").size(), 1);
        QCOMPARE(ngRequests(scene.server, "list").first().rawQuery, query);
        // The home does not reload when the list comes and goes.
        QCOMPARE(ngRequests(scene.server, "summary").size(), 1);
    }

    void theHomeCardOpensItUnderItsRoute()
    {
        NgScene scene;
        scene.server.on("GET", kExceptionPath, FakeServer::Response::json(R"({"success":true})"));
        openHomeFirstScreen(QStringLiteral("module_exception"), kSession, &scene.navigator);
        QCOMPARE(scene.navigator.depth(), 2);
        QCOMPARE(scene.navigator.topName(), QStringLiteral("exception_home"));
        // The cast gives null for a page of another type, so it is checked before the probe uses
        // it.
        auto* page = qobject_cast<ExceptionHomePage*>(scene.navigator.topPage());
        QVERIFY(page);
        QVERIFY(scene.waitIdle<ExceptionHomePageProbe>(page));
        QCOMPARE(ngRequests(scene.server, "summary").first().header("Cookie"), QByteArray("PHPSESSID=ng"));
    }
};

TOVRA_TEST(ExceptionHomePageTest)
#include "exception_home_page_test.moc"
