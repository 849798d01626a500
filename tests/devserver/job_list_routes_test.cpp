#include "core/auth/sign_in_requests.h"
#include "core/jobs/delete_job_request.h"
#include "core/jobs/job_request_error.h"
#include "core/jobs/job_search_request.h"
#include "core/jobs/records_requests.h"
#include "dev_server.h"
#include "seed.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/test_registry.h"

#include <QTest>

namespace {

QString cookieOf(const PasswordLoginReply& reply)
{
    // Keeps the name=value part before the first semicolon, which is all a client sends back: a=b;
    // Path=/ gives a=b. A reply without a cookie gives an empty string.
    return reply.setCookie.value_or(QString()).section(QLatin1Char(';'), 0, 0);
}

QStringList controlNumbers(const std::vector<Json>& jobs)
{
    QStringList out;
    for (const Json& job : jobs) {
        out << jsonText(job, "control_no");
    }
    // Sorted, so that the order of the reply does not matter to the comparisons.
    out.sort();
    return out;
}

} // namespace

// The client's work-order search, records and deletion requests against the stand-in.
class JobListRoutesTest : public QObject {
    Q_OBJECT
private slots:
    void searchFindsDrawingAndControlNumbers()
    {
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        // The first query is a drawing number typed in small letters, the second a piece from the
        // middle of a control number: 20261001 in JC20261001-003.
        QCOMPARE(controlNumbers(awaitTask(searchJobs(QStringLiteral("dwg-7731"), QStringLiteral("zh-TW")))),
                 QStringList{"JC20261020-001"});
        QCOMPARE(controlNumbers(awaitTask(searchJobs(QStringLiteral("20261001"), QStringLiteral("zh-TW")))),
                 QStringList{"JC20261001-003"});
        QVERIFY(awaitTask(searchJobs(QStringLiteral("nothing like it"), QStringLiteral("zh-TW"))).empty());
    }

    void countsAndListsAgree()
    {
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        const RecordCounts counts = awaitTask(fetchRecordCounts());
        QCOMPARE(counts.value(QStringLiteral("completed")), 2LL);
        // The new order of the detail and the area-1 order of the off-line screen.
        QCOMPARE(counts.value(QStringLiteral("material")), 2LL);

        const std::vector<Json> completed =
            awaitTask(fetchRecordsList(QStringLiteral("completed"), QString(), QStringLiteral("zh-TW")));
        QCOMPARE(controlNumbers(completed), (QStringList{"JC20260930-009", "JC20261001-003"}));
        // Every open order with turning still to do, whatever its lathe process is coded: the ones
        // the setup and production screens run too.
        const std::vector<Json> lathe =
            awaitTask(fetchRecordsList(QStringLiteral("active"), QStringLiteral("lathe"), QStringLiteral("zh-TW")));
        // Count and list come from two requests and must agree, whatever number the seed leads to.
        QCOMPARE(counts.value(QStringLiteral("lathe")), (long long)lathe.size());
        const QStringList latheOrders = controlNumbers(lathe);
        for (const char* order :
             {"JC20261005-021", "JC20261102-021", "JC20261105-031", "JC20261105-033", "JC20261215-061"}) {
            QVERIFY2(latheOrders.contains(QLatin1String(order)), order);
        }
        // The order numbered between 031 and 033 must stay out, which shows that the filter
        // excludes as well as includes.
        QVERIFY(!latheOrders.contains(QStringLiteral("JC20261105-032")));
        // This loop cannot pass by missing its order, since the check above has already required
        // it. With one of three processes completed, the order is still open.
        for (const Json& job : lathe) {
            if (jsonText(job, "control_no") == QLatin1String("JC20261005-021")) {
                QCOMPARE(jsonInt(job, "total_processes"), 3LL);
                QCOMPARE(jsonInt(job, "completed_processes"), 1LL);
            }
        }
        for (const Json& job : completed) {
            if (jsonText(job, "control_no") == QLatin1String("JC20260930-009")) {
                // Its last batch ended at 09:30, 18 days before the stand-in started.
                QCOMPARE(jsonText(job, "last_completed_at"),
                         QString::fromStdString(devserver::localDaysAgoAt(18, 9, 30).substr(0, 16)));
            }
        }
    }

    void deletionNeedsTheRight()
    {
        devserver::DevServer server;
        ScopedServerUrl url(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0))));
        const QString office =
            cookieOf(awaitTask(postPasswordLogin(QStringLiteral("O001"), QStringLiteral("office123"), false)));
        // An empty cookie would turn the office case below into a second case without a session.
        QVERIFY(!office.isEmpty());
        for (const QString& cookie : {QString(), office}) {
            try {
                awaitTask(deleteJob(101, cookie));
                // Reached only when the deletion went through; QFAIL then ends the test.
                QFAIL("deleted without the right");
            } catch (const JobRequestError& error) {
                QCOMPARE(error.messageKey, QStringLiteral("delete_no_permission"));
            }
        }
        const QString admin =
            cookieOf(awaitTask(postPasswordLogin(QStringLiteral("A001"), QStringLiteral("admin123"), false)));
        // The refused attempts must have left job 101 in place for this deletion to succeed.
        awaitTask(deleteJob(101, admin));
        QVERIFY(awaitTask(searchJobs(QStringLiteral("JC20261020-001"), QStringLiteral("zh-TW"))).empty());
        // With the right but without the job, the key is a different one: delete_failed, not
        // delete_no_permission.
        try {
            awaitTask(deleteJob(101, admin));
            QFAIL("deleted twice");
        } catch (const JobRequestError& error) {
            QCOMPARE(error.messageKey, QStringLiteral("delete_failed"));
        }
    }
};

TOVRA_TEST(JobListRoutesTest)
#include "job_list_routes_test.moc"
