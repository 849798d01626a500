/*
 * Takes the job creation form through filling in, the checks before sending, the reply, a lost
 * answer and closing midway. CreateScene puts the form on top of a plain home widget and scripts
 * the server's texts; CreateJobPageProbe fills the form and presses its controls. A test scripts
 * the creation's answer before it saves, then reads the requests sent, the snacks shown and the
 * page left on top. The scene follows the form through a QPointer, because a successful creation
 * deletes it.
 */
#include "support/api_paths.h"
#include "support/lost_answers.h"
#include "support/test_registry.h"
#include "support/time_limits.h"
#include "support_ui/page_scene.h"
#include "support_ui/screenshot.h"
#include "support_ui/stand_in_scene.h"
#include "ui/jobs/create_job_page.h"
#include "ui/jobs/job_detail_page.h"
#include "ui/jobs/job_process_input_row.h"
#include "ui/jobs/new_job_order_fields.h"
#include "ui/toolkit/labeled_text_field.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// The form's state and steps, as its controls drive them.
class CreateJobPageProbe {
public:
    explicit CreateJobPageProbe(CreateJobPage* page)
        : _page(page)
    {
    }
    bool saving() const { return _page->_saving; }
    const std::vector<JobProcessInputRow*>& processInputs() const { return _page->_processInputs; }
    // Gives the rows in the order the form holds them, blank ones included, so a test sees the
    // rows themselves and not what would be sent.
    QStringList processTexts() const
    {
        QStringList texts;
        for (const JobProcessInputRow* row : processInputs()) {
            texts << row->nameField()->text();
        }
        return texts;
    }
    // Works on the rows already there and only adds to them: given fewer names than rows, the
    // spare rows keep their old text.
    void setProcesses(const QStringList& names)
    {
        // Each click has to add its row before it returns, since the loop reads the row count
        // again at once. From a form with one row, three names take two clicks.
        while (processInputs().size() < size_t(names.size())) {
            _page->_addButton->click();
        }
        for (int i = 0; i < names.size(); ++i) {
            processInputs()[size_t(i)]->nameField()->setText(names[i]);
        }
    }
    // Puts the texts in untouched, blanks and all, since the trimming is left for the form to do.
    void fill(const QString& controlNo, const QString& drawingNo, const QString& quantity)
    {
        _page->_fields->controlNo()->setText(controlNo);
        _page->_fields->drawingNo()->setText(drawingNo);
        _page->_fields->quantity()->setText(quantity);
    }
    QString controlNo() const { return _page->_fields->controlNo()->text(); }
    QPushButton* saveButton() const { return _page->_saveButton; }

private:
    CreateJobPage* _page;
};

namespace {

struct CreateScene : PageScene {
    // Lies below the form, so that closing the form leaves a known page on top to compare with.
    QPointer<QWidget> erpHome = new QWidget;
    QPointer<CreateJobPage> page;

    // Given `heldTexts`, the screen's texts are those, and stay on their way until the test
    // releases them.
    explicit CreateScene(const QByteArray& heldTexts = {})
    {
        const bool textsHeld = !heldTexts.isEmpty();
        FakeServer::Response texts = FakeServer::Response::json(
            textsHeld ? heldTexts : QByteArray(R"({"status":"ok","translations":{"job_create_success":"製令建立成功",
            "system_connection_failed":"系統連線失敗","control_no_missing":"請輸入管制編號",
            "drawing_no_required":"請輸入圖號","valid_quantity_required":"請輸入有效數量"}})"));
        // A held answer stays at the server until releaseHeld, which leaves the request for the
        // texts waiting.
        texts.held = textsHeld;
        // Scripted before the form is made, so the answer is in place whenever the form asks for
        // its texts.
        server.on("", kLanguageApiPath, texts);
        navigator.pushDetached(erpHome, QStringLiteral("erp_home"));
        page = new CreateJobPage(Session{
            .role = QStringLiteral("office"), .cookie = QStringLiteral("SID=7"), .permissions = {"create_job"}});
        navigator.pushDetached(page);
        // Waiting here for held texts could only run out the five seconds, as nothing has released
        // them yet.
        if (textsHeld) {
            return;
        }
        // The page's texts are loaded before anything is checked against them.
        [[maybe_unused]] const bool loaded =
            QTest::qWaitFor([] { return AppText::holdsLoadedText(QStringLiteral("valid_quantity_required")); }, 5000);
    }
    CreateJobPageProbe probe() const { return CreateJobPageProbe(page); }
    // Clicks save and waits until the page has settled or gone.
    bool save()
    {
        probe().saveButton()->click();
        // A deleted form counts as settled, and that is tested first so the probe is not used on
        // null. When a check stops the save, saving is false as soon as the click returns and the
        // wait ends at once.
        const bool settled = QTest::qWaitFor([this] { return !page || !probe().saving(); }, 5000);
        QCoreApplication::processEvents();
        return settled;
    }
};

} // namespace

class CreateJobPageTest : public QObject {
    Q_OBJECT
private slots:
    void sendsTheTrimmedNamesInScreenOrder_data()
    {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QByteArray>("processes");
        // The first name loses its blanks, the empty one is dropped rather than sent as an empty
        // string, and the rest keep their order: three rows become two names.
        QTest::newRow("blanks around, an empty one between")
            << QStringList{"  A ", "", "B"} << QByteArray(R"(["A","B"])");
        QTest::newRow("all empty") << QStringList{"", " "} << QByteArray("[]");
    }
    void sendsTheTrimmedNamesInScreenOrder()
    {
        QFETCH(QStringList, inputs);
        QFETCH(QByteArray, processes);
        CreateScene scene;
        // The order is refused, so no detail page follows; what counts here is the request.
        scene.server.on("POST", kCreateJobApiPath, FakeServer::Response::json(R"({"success":false,"message":"x"})"));
        scene.probe().fill(QStringLiteral(" JC-9 "), QStringLiteral(" D-9 "), QStringLiteral(" 25 "));
        scene.probe().setProcesses(inputs);
        QVERIFY(scene.save());
        const auto requests = scene.server.requestsTo(kCreateJobApiPath);
        QCOMPARE(requests.size(), 1);
        // Compared byte for byte, so the order of the keys counts too, and a quantity typed with
        // blanks around it must go out as the number 25, not as a string.
        QCOMPARE(requests.first().body,
                 R"({"control_no":"JC-9","drawing_no":"D-9","quantity":25,"processes":)" + processes + "}");
        QCOMPARE(requests.first().header("Cookie"), QByteArray("SID=7"));
    }

    void inputChecksSendNothing_data()
    {
        QTest::addColumn<QString>("controlNo");
        QTest::addColumn<QString>("drawingNo");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank control number") << "   "
                                              << "D"
                                              << "5" << QStringLiteral("請輸入管制編號");
        // All three fields are wrong here, and the control number's message must be the one shown
        // last.
        QTest::newRow("control number first") << ""
                                              << ""
                                              << "0" << QStringLiteral("請輸入管制編號");
        QTest::newRow("no drawing number") << "C"
                                           << " "
                                           << "5" << QStringLiteral("請輸入圖號");
        // Zero, a negative, a word, nothing and a fraction: the quantity has to be a whole number
        // of at least 1.
        for (const char* quantity : {"0", "-3", "abc", "", "12.5"}) {
            QTest::newRow(qPrintable(QStringLiteral("quantity '%1'").arg(quantity)))
                << "C"
                << "D" << quantity << QStringLiteral("請輸入有效數量");
        }
    }
    void inputChecksSendNothing()
    {
        QFETCH(QString, controlNo);
        QFETCH(QString, drawingNo);
        QFETCH(QString, quantity);
        QFETCH(QString, message);
        CreateScene scene;
        scene.probe().fill(controlNo, drawingNo, quantity);
        QVERIFY(scene.save());
        QCOMPARE(scene.snacks.last(), message);
        QVERIFY(scene.server.requestsTo(kCreateJobApiPath).isEmpty());
        // A failed check must not lock the form, so that the field can be corrected and saved
        // again.
        QVERIFY(scene.probe().saveButton()->isEnabled());
    }

    void replies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("opensDetail");
        QTest::newRow("created") << 200 << QByteArray(R"({"success":true,"message_key":"job_create_success"})")
                                 << QStringLiteral("製令建立成功") << true;
        // This key is not among the texts the scene serves, so the expected words have to come
        // from those built into the program.
        QTest::newRow("refused") << 200 << QByteArray(R"({"success":false,"message_key":"control_no_already_exists"})")
                                 << QStringLiteral(u"此管制編號已存在") << false;
        // The status outranks the body: a success inside a 500 must not open the detail, though
        // its message is still shown.
        QTest::newRow("success on 500") << 500 << QByteArray(R"({"success":true,"message":"半成功"})")
                                        << QStringLiteral("半成功") << false;
        // There is no JSON to take a message from, so the form falls back to its connection
        // failure text.
        QTest::newRow("html error page") << 502 << QByteArray("<html><body>Bad gateway</body></html>")
                                         << QStringLiteral("系統連線失敗") << false;
    }
    void replies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(bool, opensDetail);
        CreateScene scene;
        scene.server.on("POST", kCreateJobApiPath, FakeServer::Response::json(body, status));
        scene.probe().fill(QStringLiteral("JC-77"), QStringLiteral("D"), QStringLiteral("3"));
        QVERIFY(scene.save());
        QCOMPARE(scene.snacks.last(), message);
        if (opensDetail) {
            // The form must be gone, not just covered by the detail. Polled because its deletion
            // may come later than the end of the save.
            QTRY_VERIFY(scene.page.isNull());
            auto* detail = qobject_cast<JobDetailPage*>(scene.navigator.topPage());
            QVERIFY(detail);
            // The detail sends a request of its own, which may still be on its way when the page
            // appears. The control number in it tells which order was opened.
            QTRY_COMPARE(scene.server.requestsTo(QStringLiteral("/api/job_detail_api.php")).size(), 1);
            QCOMPARE(scene.server.requestsTo(QStringLiteral("/api/job_detail_api.php"))
                         .first()
                         .queryValue(QStringLiteral("control_no")),
                     QStringLiteral("JC-77"));
            // Back from the detail leads to the ERP home, not to the form.
            scene.navigator.pop();
            QCOMPARE(scene.navigator.topPage(), scene.erpHome.data());
        } else {
            // Any failure leaves the form on top with the typed number kept, ready for another
            // try.
            QCOMPARE(scene.navigator.topPage(), scene.page.data());
            QCOMPARE(scene.probe().controlNo(), QStringLiteral("JC-77"));
            QVERIFY(scene.probe().saveButton()->isEnabled());
        }
    }

    // A message shown while the screen's texts are still on their way says the built-in words at
    // once, and the server's once they come: a form check, and a failed send with its look-up.
    void aMessageBeforeTheTextsSaysTheirWordsWhenTheyCome_data()
    {
        QTest::addColumn<QString>("controlNo");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("serverWords");
        QTest::newRow("form check") << ""
                                    << "control_no_missing" << QStringLiteral("伺服器：請輸入管制編號");
        // A filled number passes the checks, so this row goes on to the scripted 502 and ends in
        // the connection failure.
        QTest::newRow("failed send") << "JC-5"
                                     << "system_connection_failed" << QStringLiteral("伺服器：連線失敗");
    }
    void aMessageBeforeTheTextsSaysTheirWordsWhenTheyCome()
    {
        QFETCH(QString, controlNo);
        QFETCH(QString, key);
        QFETCH(QString, serverWords);
        CreateScene scene(R"({"status":"ok","translations":{"control_no_missing":"伺服器：請輸入管制編號",)"
                          R"("system_connection_failed":"伺服器：連線失敗"}})");
        scene.server.on("POST", kCreateJobApiPath, FakeServer::Response::json("<html>Bad gateway</html>", 502));
        // Waits until the server is holding the request for the texts; with an earlier release
        // there would be nothing to let go.
        QTRY_COMPARE(scene.server.heldCount(), 1);
        const QString builtIn = appText(key);
        // Were the two wordings the same, the later change of the snack could not be seen and the
        // test would pass without it.
        QVERIFY(builtIn != serverWords);
        scene.probe().fill(controlNo, QStringLiteral("D"), QStringLiteral("3"));
        QVERIFY(scene.save());
        QTRY_COMPARE(scene.snack(), builtIn);
        // Confirms that the texts had still not come when the snack was read, so its words were
        // the built-in ones.
        QVERIFY(AppText::loading());

        // The snack already on screen has to change its words by itself: nothing is clicked after
        // this.
        scene.server.releaseHeld();
        QTRY_COMPARE(scene.snack(), serverWords);
        QCOMPARE(scene.navigator.topPage(), scene.page.data());
    }

    void silenceForEightSecondsEnablesSaveAgain()
    {
        CreateScene scene;
        ScopedTimeLimitCut::silence(scene.server, "POST", kCreateJobApiPath);
        // A named object, so the shorter limit lasts to the end of the test. The wait below allows
        // 3 seconds, less than the eight in the test's name, so a form that took the full time
        // would fail.
        ScopedTimeLimitCut divisor("POST", kCreateJobApiPath, ScopedTimeLimitCut::scaledDivisor());
        scene.probe().fill(QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("1"));
        // Clicked directly rather than through save(), which would wait until the saving is over
        // and miss the disabled button.
        scene.probe().saveButton()->click();
        QVERIFY(!scene.probe().saveButton()->isEnabled());
        // A second click while saving sends nothing more.
        scene.probe().saveButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(scene.probe().saveButton()->isEnabled(), 3000);
        QCOMPARE(scene.snacks.last(), QStringLiteral("系統連線失敗"));
        QTRY_COMPARE(scene.server.requestsTo(kCreateJobApiPath).size(), 1);
    }

    // The order may have been created though the answer was lost: it is looked up once, with the
    // save still off; found, it opens as after a success, saying so, else the form stays as typed
    // under the connection failure. The creation is never sent again by itself.
    void lostAnswerLooksTheOrderUp_data() { addLostCreationRows(); }
    void lostAnswerLooksTheOrderUp()
    {
        QFETCH(FakeServer::Response, answer);
        QFETCH(bool, created);
        CreateScene scene;
        scene.server.on("POST", kCreateJobApiPath, answer);
        const FakeServer::Response lookUp = created
            ? FakeServer::Response::json(R"({"success":true,"job":{"control_no":"JC-77"}})")
            : FakeServer::Response::json(R"({"success":false,"message_key":"job_not_found"})");
        // While the look-up runs the save stays off and a second click sends nothing: tried as the
        // look-up arrives, whatever the time its answer then takes.
        bool saveOffDuringLookUp = false;
        // A copy taken as the look-up arrives. After a creation a second snack follows, and the
        // final list no longer tells what had been shown by then.
        QStringList snacksDuringLookUp;
        int lookUps = 0;
        // Runs for every look-up request, but probes the form on the first alone: after a creation
        // the detail asks the same path again, when the form may be gone. The reply is captured by
        // value; the other captures are references, so the test can read the results once the
        // handler has run.
        scene.server.on(
            "GET", kJobDetailApiPath,
            [&scene, &saveOffDuringLookUp, &snacksDuringLookUp, &lookUps, lookUp](const FakeServer::Request&) {
                if (++lookUps == 1 && scene.page) {
                    QPushButton* save = scene.probe().saveButton();
                    saveOffDuringLookUp = !save->isEnabled();
                    snacksDuringLookUp = scene.snacks.all();
                    // click() does nothing on a disabled button. Were the save still on, this
                    // could send a second creation, which the count at the end of the test would
                    // show.
                    save->click();
                }
                return lookUp;
            });
        scene.probe().fill(QStringLiteral("JC-77"), QStringLiteral("D"), QStringLiteral("3"));
        scene.probe().saveButton()->click();
        QTRY_VERIFY(lookUps > 0);
        QVERIFY(saveOffDuringLookUp);
        // The failure is announced before the look-up is answered, not held back until its outcome
        // is known.
        QCOMPARE(snacksDuringLookUp, QStringList{QStringLiteral("系統連線失敗")});
        QCOMPARE(scene.server.requestsTo(kJobDetailApiPath).first().queryValue(QStringLiteral("control_no")),
                 QStringLiteral("JC-77"));
        if (created) {
            QTRY_VERIFY(scene.page.isNull());
            QVERIFY(qobject_cast<JobDetailPage*>(scene.navigator.topPage()));
            // Said as a creation is, over the connection failure.
            QTRY_COMPARE(scene.snacks.all(),
                         (QStringList{QStringLiteral("系統連線失敗"), QStringLiteral(u"製令建立成功")}));
            // The detail reads the order for itself.
            QTRY_COMPARE(scene.server.requestsTo(kJobDetailApiPath).size(), 2);
        } else {
            QTRY_VERIFY(scene.probe().saveButton()->isEnabled());
            QTest::qWait(100); // the page stays: nothing opens the detail
            QCOMPARE(scene.navigator.topPage(), scene.page.data());
            QCOMPARE(scene.probe().controlNo(), QStringLiteral("JC-77"));
            // One look-up, against two after a creation: no detail page has asked, and the form
            // has not repeated its own.
            QCOMPARE(scene.server.requestsTo(kJobDetailApiPath).size(), 1);
            QCOMPARE(scene.snacks.all(), QStringList{QStringLiteral("系統連線失敗")});
        }
        // Holds for both outcomes: one request from the first click, and none from the second
        // click or from the form by itself.
        QCOMPARE(scene.server.requestsTo(kCreateJobApiPath).size(), 1);
    }

    // A success that arrives after the form was left must neither show its message nor open the
    // detail over the home widget.
    void closingMidRequestShowsNothing()
    {
        CreateScene scene;
        FakeServer::Response late = FakeServer::Response::json(R"({"success":true,"message":"晚到"})");
        late.held = true;
        scene.server.on("POST", kCreateJobApiPath, late);
        scene.probe().fill(QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("1"));
        scene.probe().saveButton()->click();
        // The request must have reached the server before the form closes, or the test would not
        // be closing midway. The scene's texts are not held here, so the count of 1 is the
        // creation's.
        QTRY_COMPARE(scene.server.heldCount(), 1);
        scene.navigator.pop();
        scene.server.releaseHeld();
        ServerScene::settleRequests();
        QTest::qWait(100); // nothing comes of the late reply
        // Both checks are for something that does not happen, so they mean something only after
        // the waits above have given the late reply time to arrive.
        QCOMPARE(scene.snacks.all(), QStringList());
        QCOMPARE(scene.navigator.topPage(), scene.erpHome.data());
    }

    void removeRule_data()
    {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QStringList>("left");
        // The form keeps at least one row: removing the only one empties it instead, so A becomes
        // a single blank.
        QTest::newRow("the only input is cleared") << QStringList{"A"} << 0 << QStringList{""};
        QTest::newRow("second of three") << QStringList{"A", "B", "C"} << 1 << QStringList{"A", "C"};
        QTest::newRow("last of two") << QStringList{"A", "B"} << 1 << QStringList{"A"};
    }
    void removeRule()
    {
        QFETCH(QStringList, inputs);
        QFETCH(int, removed);
        QFETCH(QStringList, left);
        CreateScene scene;
        // A new form starts with one blank row, which is why setProcesses needs no click for a
        // single name.
        QCOMPARE(scene.probe().processTexts(), QStringList{""});
        scene.probe().setProcesses(inputs);
        // Taken by index, so the button belongs to the row under test: for A, B, C and index 1 it
        // is B's, and A, C remain.
        scene.probe().processInputs()[size_t(removed)]->removeButton()->click();
        QCOMPARE(scene.probe().processTexts(), left);
    }

    void drawnForReview()
    {
        StandInScene scene(QSize(1280, 1000));
        auto* page = new CreateJobPage(Session{.role = QStringLiteral("office")});
        scene.navigator.pushDetached(page);
        // Without this wait the picture could be taken while the form still shows the built-in
        // words.
        QVERIFY(QTest::qWaitFor([] { return AppText::holdsLoadedText(QStringLiteral("create_job")); }, 5000));
        CreateJobPageProbe probe(page);
        probe.fill(QStringLiteral("JC20261214-001"), QStringLiteral("DW-5521-A"), QStringLiteral("120"));
        // The last name is empty, so the picture has a blank row as well as the two filled ones.
        probe.setProcesses({QStringLiteral("車削"), QStringLiteral("銑削"), QString()});
        QCoreApplication::processEvents();
        saveScreenshot(scene.navigator, QStringLiteral("create_job_1280.png"));
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("materialStepBox"))->isVisible());
    }
};

TOVRA_TEST(CreateJobPageTest)
#include "create_job_page_test.moc"
