/*
 * Checks sendPageRequest, which sets a page's busy flag, renders it, awaits a request and then
 * runs a step on the answer or shows a snack for the failure. replyLater plays the server,
 * ProbePage logs its renders together with the flag, and recordEnd stores how the request ended.
 * The tests start a request through _send, wait until _end holds a value, and then compare the
 * log, the flag and the snacks. The fixture owns flag, log and end, so they can still be read when
 * a test has deleted the page.
 */
#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "core/net/api_client.h"
#include "support/fake_server.h"
#include "support/test_registry.h"
#include "support_ui/shown_snacks.h"
#include "ui/module_home/page_request.h"

#include <QTest>
#include <QWidget>
#include <QCoroTimer>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace {

// The error type that _send names as the module's own. Only this type ends a request as refused,
// with the error's own key as the message.
class ProbeModuleError : public ApiError {
public:
    using ApiError::ApiError;
};

// A sibling of ProbeModuleError, thrown with the same key, so that the type alone can make the
// difference in the outcome.
class OtherModuleError : public ApiError {
public:
    using ApiError::ApiError;
};

const char* const kRefusedKey = "probe_refused";
const char* const kUnansweredKey = "probe_unanswered";

enum class Reply { answer, moduleError, otherModuleError, brokenConnection };

// Answers on a later turn of the event loop, as the server does.
QCoro::Task<int> replyLater(Reply reply)
{
    // Suspends before any outcome, so the caller gets its task back first and a throw below
    // surfaces where the task is awaited, not at the call.
    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    switch (reply) {
    case Reply::answer:
        break;
    case Reply::moduleError:
        throw ProbeModuleError(QString::fromLatin1(kRefusedKey));
    case Reply::otherModuleError:
        throw OtherModuleError(QString::fromLatin1(kRefusedKey));
    case Reply::brokenConnection:
        throw std::runtime_error("connection reset");
    }
    // This number comes back in the log: the step given to the answered row writes "done 7 busy".
    co_return 7;
}

// A page that writes down every time it shows itself, with its busy flag then. The flag lies
// outside, so that it can be read after the page is gone.
class ProbePage : public QWidget {
public:
    // Both references point at the fixture's fields, which must outlive the page.
    ProbePage(QWidget* parent, bool& busy, QStringList& log)
        : QWidget(parent)
        , busy(busy)
        , log(log)
    {
    }
    void render() { log << (busy ? QStringLiteral("render busy") : QStringLiteral("render idle")); }

    bool& busy;
    QStringList& log;
};

// Takes the task by value, so it lives in this coroutine's frame until it ends. The result goes
// through a reference, so its target must outlive the request.
QCoro::Task<void> recordEnd(QCoro::Task<PageRequestEnd> sending, std::optional<PageRequestEnd>& end)
{
    end = co_await std::move(sending);
}

} // namespace

Q_DECLARE_METATYPE(Reply)
Q_DECLARE_METATYPE(PageRequestEnd)

class PageRequestTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each data row, not just each test. Emptying _end matters most: a value left from
    // the row before would satisfy QTRY_VERIFY(_end) at once.
    void init()
    {
        _busy = false;
        _log.clear();
        _end.reset();
        _window = std::make_unique<QWidget>();
        _page = new ProbePage(_window.get(), _busy, _log);
        _window->show();
    }
    void cleanup() { _window.reset(); }

    void showsBusyUntilTheRequestEndsAndThenTheAnswerOrTheFailure_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<PageRequestEnd>("ending");
        QTest::addColumn<QStringList>("effects");
        QTest::addColumn<QString>("snack");
        // The step runs while the flag is still set. Afterwards the flag is cleared without
        // another render, so after an answer it is the step that has to redraw the page.
        QTest::newRow("answered") << Reply::answer << PageRequestEnd::done << QStringList{"render busy", "done 7 busy"}
                                  << QString();
        QTest::newRow("the module's error") << Reply::moduleError << PageRequestEnd::refused
                                            << QStringList{"render busy", "render idle"} << appText(kRefusedKey);
        // It carries the refused key, yet the snack shows the unanswered text: the key of an error
        // from another module is not used.
        QTest::newRow("another module's error") << Reply::otherModuleError << PageRequestEnd::unanswered
                                                << QStringList{"render busy", "render idle"} << appText(kUnansweredKey);
        QTest::newRow("a broken connection") << Reply::brokenConnection << PageRequestEnd::unanswered
                                             << QStringList{"render busy", "render idle"} << appText(kUnansweredKey);
    }
    void showsBusyUntilTheRequestEndsAndThenTheAnswerOrTheFailure()
    {
        QFETCH(Reply, reply);
        QFETCH(PageRequestEnd, ending);
        QFETCH(QStringList, effects);
        QFETCH(QString, snack);
        const auto done = [this](int answer, BusyScope&) {
            _log << QStringLiteral("done %1 %2").arg(answer).arg(_busy ? "busy" : "idle");
        };
        const ShownSnacks snacks(_window.get());
        _send(replyLater(reply), done);
        // A QCoro task runs at once up to its first suspension, so the busy flag and the first
        // render are already there when _send returns.
        QVERIFY(_busy);
        QCOMPARE(_log, QStringList{"render busy"});
        QTRY_VERIFY(_end);
        QCOMPARE(*_end, ending);
        QCOMPARE(_log, effects);
        QVERIFY(!_busy);
        QCOMPARE(snacks.last(), snack);
    }

    // The fault screens look the order up after the report: the flag holds until the step clears
    // it, and a failed look-up, whatever it threw, shows as a request not answered.
    void aStepThatAwaitsHoldsTheFlagAndItsFailureShowsAsUnanswered_data()
    {
        QTest::addColumn<Reply>("lookUp");
        QTest::addColumn<PageRequestEnd>("ending");
        QTest::addColumn<QString>("snack");
        QTest::newRow("looked up") << Reply::answer << PageRequestEnd::done << QString();
        QTest::newRow("another module refused the look-up")
            << Reply::otherModuleError << PageRequestEnd::unanswered << appText(kUnansweredKey);
        QTest::newRow("the look-up broke off")
            << Reply::brokenConnection << PageRequestEnd::unanswered << appText(kUnansweredKey);
    }
    void aStepThatAwaitsHoldsTheFlagAndItsFailureShowsAsUnanswered()
    {
        QFETCH(Reply, lookUp);
        QFETCH(PageRequestEnd, ending);
        QFETCH(QString, snack);
        // Unlike the plain step in the test above, this one returns a task, and the request does
        // not end before that task does.
        const auto done = [this, lookUp](int, BusyScope& busy) -> QCoro::Task<void> {
            _log << (_busy ? QStringLiteral("look-up busy") : QStringLiteral("look-up idle"));
            co_await replyLater(lookUp);
            _log << (_busy ? QStringLiteral("looked up busy") : QStringLiteral("looked up idle"));
            // The flag is released before rendering. In the other order the page would draw
            // itself, and log itself, as busy.
            busy.release();
            _page->render();
        };
        const ShownSnacks snacks(_window.get());
        _send(replyLater(Reply::answer), done);
        QTRY_VERIFY(_end);
        QCOMPARE(*_end, ending);
        // When the look-up throws, the rest of the step is skipped, so its own release and render
        // never run. The closing "render idle" then comes from sendPageRequest.
        const QStringList effects = lookUp == Reply::answer
            ? QStringList{"render busy", "look-up busy", "looked up busy", "render idle"}
            : QStringList{"render busy", "look-up busy", "render idle"};
        QCOMPARE(_log, effects);
        QVERIFY(!_busy);
        QCOMPARE(snacks.last(), snack);
    }

    void aStepThatKeepsTheFlagLeavesThePageBusy()
    {
        // After keep() the flag outlasts the request, and no second render follows.
        _send(replyLater(Reply::answer), [](int, BusyScope& busy) { busy.keep(); });
        QTRY_VERIFY(_end);
        QCOMPARE(*_end, PageRequestEnd::done);
        QVERIFY(_busy);
        QCOMPARE(_log, QStringList{"render busy"});
    }

    void aPageClosedDuringTheRequestIsNotTouchedAgain_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::newRow("answered") << Reply::answer;
        QTest::newRow("the module's error") << Reply::moduleError;
        QTest::newRow("a broken connection") << Reply::brokenConnection;
    }
    void aPageClosedDuringTheRequestIsNotTouchedAgain()
    {
        QFETCH(Reply, reply);
        const ShownSnacks snacks(_window.get());
        _send(replyLater(reply), [this](int, BusyScope&) { _log << QStringLiteral("done"); });
        // The request is still suspended in replyLater here. Deleting the page also takes it out
        // of the window's children, so cleanup does not delete it twice.
        delete _page;
        QTRY_VERIFY(_end);
        // Whatever the reply was, a page that is gone decides the ending: neither the step nor a
        // snack runs.
        QCOMPARE(*_end, PageRequestEnd::pageClosed);
        QCOMPARE(_log, QStringList{"render busy"});
        // Its flag is left as it was: it would be the closed page's.
        QVERIFY(_busy);
        QCOMPARE(snacks.all(), QStringList());
    }

    // A failure shown while the page's texts are on their way says them once they come: the
    // refusal's words and the connection's alike.
    void aFailureShownBeforeTheTextsSaysThemWhenTheyCome_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("words");
        QTest::newRow("the module's error") << Reply::moduleError << QStringLiteral("Ditolak");
        QTest::newRow("a broken connection") << Reply::brokenConnection << QStringLiteral("Tidak terjawab");
    }
    void aFailureShownBeforeTheTextsSaysThemWhenTheyCome()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, words);
        // Starts without loaded texts, so the translated words can come only from the held reply
        // below.
        AppText::clear();
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        FakeServer::Response texts = FakeServer::Response::json(
            R"({"status":"ok","translations":{"probe_refused":"Ditolak","probe_unanswered":"Tidak terjawab"}})");
        texts.held = true;
        server.on("POST", QStringLiteral("/api/language_api.php"), texts);
        fireAndForget(AppText::load(QStringLiteral("id"),
                                    {QString::fromLatin1(kRefusedKey), QString::fromLatin1(kUnansweredKey)}));
        // Waits until the request for the texts has reached the server, so that the failure falls
        // between asking for them and receiving them.
        QTRY_COMPARE(server.heldCount(), 1);
        const ShownSnacks snacks(_window.get());
        _send(replyLater(reply), [](int, BusyScope&) {});
        QTRY_VERIFY(_end);
        // Something has to be shown even without the texts, but not yet the translated words.
        const QString before = snacks.last();
        QVERIFY(!before.isEmpty());
        QVERIFY(before != words);

        server.releaseHeld();
        QTRY_COMPARE(snacks.last(), words);
        // Still a single snack: the one on screen changed its words, and no second one was added.
        QCOMPARE(snacks.all().size(), 1);
        // Other tests here build their expected snacks with appText, so the texts loaded here must
        // not stay behind.
        AppText::clear();
    }

private:
    // A template because the steps differ in type: some return nothing, others a task to be
    // awaited.
    template <class Done>
    void _send(QCoro::Task<int> request, Done done)
    {
        // sendPageRequest does the work, recordEnd waits for its result and writes it to _end, and
        // fireAndForget lets the test go on without awaiting either.
        fireAndForget(recordEnd(sendPageRequest<ProbeModuleError>(_page, _busy, &ProbePage::render, std::move(request),
                                                                  kUnansweredKey, done),
                                _end));
    }

    bool _busy = false;
    QStringList _log;
    std::optional<PageRequestEnd> _end;
    std::unique_ptr<QWidget> _window;
    // Owned by _window as its child. The test for closed pages deletes it early, and init makes a
    // new one for the next row.
    ProbePage* _page = nullptr;
};

TOVRA_TEST(PageRequestTest)

#include "page_request_test.moc"
