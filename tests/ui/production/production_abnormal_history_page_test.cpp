/*
 * Runs the abnormal history page against a fake server and checks both the requests it sends and
 * the cards, texts and buttons it draws from the replies. HistoryScene puts the page on a
 * navigator; a test then registers its replies before its first wait, because the page's requests
 * are answered only while events run. The loaded() counts go up through a test, so 1 means the
 * first load and 2 the first reload after it. Deletions and details use the same endpoint as the
 * history, so requests are told apart by their action.
 */
#include "support/scoped_today.h"
#include "support/test_registry.h"
#include "support_ui/fake_date_range_picker.h"
#include "ui/navigation/app_navigation.h"
#include "ui/production/production_abnormal_support.h"
#include "ui/toolkit/labeled_text_field.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

using Query = QList<QPair<QString, QString>>;

// Signs in as an office user with the manage right unless a test passes something else. It
// registers no replies itself. The page lies above a base screen, so the navigator's depth is 2
// once the scene is built.
struct HistoryScene : PageScene {
    ProductionAbnormalHistoryPage* page = nullptr;

    explicit HistoryScene(const QStringList& permissions = {"production_abnormal_manage"},
                          const QString& role = "office")
    {
        Session session;
        session.cookie = QStringLiteral("PHPSESSID=h");
        session.role = role;
        session.permissions = permissions;
        page = new ProductionAbnormalHistoryPage(session);
        appPageRouteDetached(&navigator, page);
    }

    QList<FakeServer::Request> history() const { return requestsForAction(server, "abnormal_history"); }

    // Waits for the n-th history request to be answered and shown.
    bool loaded(int requests)
    {
        // The number is the total since the scene began, not the requests still to come. Idleness
        // is checked as well because the server records a request before the page has handled its
        // reply; looking at the cards on the count alone could read the old ones. Gives up after
        // five seconds and returns false.
        return QTest::qWaitFor(
            [&] { return history().size() >= requests && ProductionAbnormalHistoryPageProbe::idle(page); }, 5000);
    }

    template <typename T>
    T* child(const char* name) const
    {
        return page->findChild<T*>(QLatin1String(name));
    }

    void search(const QString& text)
    {
        // Pressing Return is what starts the load; setting the text alone would send nothing for
        // the test to wait on.
        QLineEdit* input = child<LabeledTextField>("searchField")->input();
        input->setText(text);
        QTest::keyClick(input, Qt::Key_Return);
    }

    // The delete button of the first shown card; none while the cards are being rebuilt.
    QToolButton* deleteButton() const
    {
        // Looked up anew on every call, since a load or a deletion may replace the cards and a
        // kept pointer would then be stale. Null also when the first card offers no deletion, as
        // for an open pause.
        const QList<QWidget*> shown = cards();
        return shown.isEmpty() ? nullptr : shown.first()->findChild<QToolButton*>(QStringLiteral("deleteRecordButton"));
    }

    QList<QWidget*> cards() const { return abnormalCards(page); }
};

} // namespace

class ProductionAbnormalHistoryPageTest : public QObject {
    Q_OBJECT
private slots:
    // The installed picker is static state, so a fake left by the previous test is dropped before
    // the next one starts.
    void init() { DateRangePicker::install(nullptr); }

    void filtersGoOutOnlyWithALoad()
    {
        // Fixes the current day, on which the picker's starting range depends.
        ScopedToday today(QDate(2026, 3, 10));
        auto* picker = new FakeDateRangePicker;
        // Only one answer is queued. The first press of the range button gets it, and the second
        // press finds none, which plays the user dismissing the picker. The raw pointer stays
        // usable for reading the recorded requests after install takes ownership.
        picker->answers.append(DateRange{QDate(2026, 3, 1), QDate(2026, 3, 7)});
        DateRangePicker::install(std::unique_ptr<DateRangePicker>(picker));
        HistoryScene scene;
        scene.server.on("GET", kAbnormalPath, FakeServer::Response::json(historyReply(Json::array())));
        QVERIFY(scene.loaded(1));
        // The whole list is compared, including its order. Without filters the status is sent
        // empty, while the search text and the dates are left out altogether.
        QCOMPARE(scene.history().first().query,
                 (Query{{"action", "abnormal_history"}, {"status", ""}, {"limit", "200"}, {"lang", "zh-TW"}}));

        // A blank search still loads, but counts as no search text, so no "q" is sent.
        scene.search(QStringLiteral("   "));
        QVERIFY(scene.loaded(2));
        QVERIFY(!scene.history().last().hasQuery(QStringLiteral("q")));
        scene.search(QStringLiteral("A+B&C"));
        QVERIFY(scene.loaded(3));
        QCOMPARE(scene.history().last().queryValue(QStringLiteral("q")), QStringLiteral("A+B&C"));
        // The decoded value alone would not show how it travelled. In the raw query the plus must
        // be %2B, since a bare one is read as a space by form decoding, and the ampersand must be
        // %26, since a bare one would end the value.
        QVERIFY(scene.history().last().rawQuery.contains("&q=A%2BB%26C&"));

        // A status and a range only set the filter.
        auto* status = scene.child<QComboBox>("statusChoice");
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
        // emits it by hand.
        status->setCurrentIndex(1);
        emit status->activated(1);
        scene.child<QPushButton>("rangeButton")->click();
        QTRY_COMPARE(scene.child<QPushButton>("rangeButton")->text(), QStringLiteral(u"2026-03-01 ～ 2026-03-07"));
        QCOMPARE(picker->requests.size(), 1);
        const DateRangePickerRequest asked = picker->requests.first();
        // With no range chosen yet, the picker opens on today alone: 2026-03-10 to 2026-03-10.
        QCOMPARE(asked.initial, (DateRange{QDate(2026, 3, 10), QDate(2026, 3, 10)}));
        QCOMPARE(asked.first, QDate(2021, 1, 1));
        QCOMPARE(asked.last, QDate(2027, 1, 1));
        QTest::qWait(50); // the chosen range reads nothing before it is applied
        QCOMPARE(scene.history().size(), 3);

        scene.child<QPushButton>("applyButton")->click();
        QVERIFY(scene.loaded(4));
        // Applying sends the filters gathered so far together: the chosen status, the search text
        // of the earlier load and both ends of the range.
        QCOMPARE(scene.history().last().query,
                 (Query{{"action", "abnormal_history"},
                        {"status", "open"},
                        {"limit", "200"},
                        {"q", "A+B&C"},
                        {"date_from", "2026-03-01"},
                        {"date_to", "2026-03-07"},
                        {"lang", "zh-TW"}}));

        // Picking again starts from the chosen range; a dismissed picker keeps it.
        scene.child<QPushButton>("rangeButton")->click();
        QTRY_COMPARE(picker->requests.size(), 2);
        QCOMPARE(picker->requests.last().initial, (DateRange{QDate(2026, 3, 1), QDate(2026, 3, 7)}));
        QCOMPARE(scene.child<QPushButton>("rangeButton")->text(), QStringLiteral(u"2026-03-01 ～ 2026-03-07"));

        // Clearing loads by itself, without the apply button, and must reset the visible controls
        // along with the query. Otherwise the screen would show filters that the list no longer
        // follows.
        scene.child<QPushButton>("clearButton")->click();
        QVERIFY(scene.loaded(5));
        QCOMPARE(scene.history().last().query,
                 (Query{{"action", "abnormal_history"}, {"status", ""}, {"limit", "200"}, {"lang", "zh-TW"}}));
        QCOMPARE(scene.child<LabeledTextField>("searchField")->text(), QString());
        QCOMPARE(status->currentIndex(), 0);
        QCOMPARE(scene.child<QPushButton>("rangeButton")->text(), appText("abnormal_history_date_range"));
    }

    void cardsShowStatusLinesAndSummaries()
    {
        HistoryScene scene;
        // The first record is bent to reach the edge cases. Its machine name equals its code, so
        // the code is shown once and not repeated in brackets; its starter is blank, so the
        // "reported by" line is missing; and 3599 seconds read as 59 minutes, because the
        // unfinished minute is cut off.
        Json open = endedPause(7);
        open["status"] = "paused"; // is_open false, but paused: still open
        open["machine_name"] = "LATHE_01";
        open["started_by_name"] = "  ";
        open["effective_pause_seconds"] = 3599;
        // Today's figures come from the reply and not from the cards: the count is 3 although two
        // records are listed. The 7500 seconds are 7200 + 300, shown as 2 hours 5 minutes.
        scene.server.on("GET", kAbnormalPath,
                        FakeServer::Response::json(historyReply(Json::array({open, endedPause(8)}), "1", 3, 7500)));
        QVERIFY(scene.loaded(1));
        QCOMPARE(scene.cards().size(), 2);
        QCOMPARE(abnormalLabelTexts(scene.page, "todayCount"), QStringList{"3"});
        QCOMPARE(abnormalLabelTexts(scene.page, "todayTime"), QStringList{QStringLiteral(u"2 小時 5 分鐘")});
        QCOMPARE(abnormalLabelTexts(scene.page, "statusWord"),
                 (QStringList{appText("abnormal_history_open"), appText("abnormal_history_closed")}));
        QCOMPARE(abnormalLabelTexts(scene.cards().at(0), "recordLine"),
                 (QStringList{abnormalLine({{"prod_job_no", "JC-1"}, {"setup_drawing_no", "DWG-1"}}),
                              abnormalLine({{"setup_machine_no", "LATHE_01"}, {"setup_process", "車床"}}),
                              abnormalLine({{"prod_abnormal_started_at", "2026-03-02 08:00:00"},
                                            {"abnormal_history_effective_time", "59 分鐘"}})}));
        // Here the name differs from the code, so both are shown, the code in brackets.
        QCOMPARE(abnormalLabelTexts(scene.cards().at(1), "recordLine").at(1),
                 abnormalLine({{"setup_machine_no", "1號車床 (LATHE_01)"}, {"setup_process", "車床"}}));
        QCOMPARE(abnormalLabelTexts(scene.cards().at(1), "recordLine").last(),
                 abnormalLine({{"prod_abnormal_reported_by", "Budi"}}));
        // Orange while open, green once ended; only the ended pause can be deleted.
        const auto* openWord = scene.cards().at(0)->findChild<QLabel*>(QStringLiteral("statusWord"));
        QCOMPARE(openWord->palette().color(QPalette::WindowText), QColor(0xEF, 0x6C, 0x00));
        QVERIFY(!scene.cards().at(0)->findChild<QToolButton*>(QStringLiteral("deleteRecordButton")));
        QVERIFY(scene.cards().at(1)->findChild<QToolButton*>(QStringLiteral("deleteRecordButton")));
    }

    void deletionNeedsTheServersFlagAndTheManageRight_data()
    {
        // Held as JSON source and parsed when the reply is built, so a row can choose the type as
        // well as the value: the text "1", the number 1 and true count as a yes, the text "true"
        // does not. A yes is still not enough without the right, which the admin role has even
        // with an empty permission list.
        QTest::addColumn<QString>("canManage"); // JSON
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("offered");
        QTest::newRow("text 1 and manage") << "\"1\"" << QStringList{"production_abnormal_manage"} << "office" << true;
        QTest::newRow("number 1 and manage") << "1" << QStringList{"production_abnormal_manage"} << "office" << true;
        QTest::newRow("true but module production only")
            << "true" << QStringList{"module_production"} << "worker" << false;
        QTest::newRow("admin but the server says no") << "false" << QStringList{} << "admin" << false;
        QTest::newRow("text true is no flag")
            << "\"true\"" << QStringList{"production_abnormal_admin"} << "office" << false;
        QTest::newRow("admin role") << "true" << QStringList{} << "admin" << true;
    }
    void deletionNeedsTheServersFlagAndTheManageRight()
    {
        QFETCH(QString, canManage);
        QFETCH(QStringList, permissions);
        QFETCH(QString, role);
        QFETCH(bool, offered);
        HistoryScene scene(permissions, role);
        scene.server.on("GET", kAbnormalPath,
                        FakeServer::Response::json(
                            historyReply(Json::array({endedPause(8)}), Json::parse(canManage.toStdString()))));
        QVERIFY(scene.loaded(1));
        QCOMPARE(scene.cards().size(), 1);
        QCOMPARE(bool(scene.cards().first()->findChild<QToolButton*>(QStringLiteral("deleteRecordButton"))), offered);
    }

    void aTapOpensTheDetailOfARecordWithAnIdAndReloadsAfterIt()
    {
        HistoryScene scene;
        // One handler serves both actions, since the detail screen asks the same path. Record 0
        // stands for one without an id: tapping it must open nothing, while record 9 opens.
        scene.server.on("GET", kAbnormalPath, [](const FakeServer::Request& request) {
            if (request.queryValue(QStringLiteral("action")) == QLatin1String("abnormal_detail")) {
                return FakeServer::Response::json(R"({"success":true,"item":{},"can_manage":false})");
            }
            return FakeServer::Response::json(historyReply(Json::array({endedPause(0), endedPause(9)})));
        });
        QVERIFY(scene.loaded(1));
        QTest::mouseClick(scene.cards().at(0), Qt::LeftButton, {}, QPoint(80, 20));
        QTest::qWait(50); // nothing opens
        QCOMPARE(scene.navigator.depth(), 2);
        // A double tap opens one detail screen.
        QWidget* card = scene.cards().at(1);
        // Both presses are sent back to back, before the test waits for the detail screen, so the
        // page itself has to ignore the second one.
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(80, 20));
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(80, 20));
        QTRY_COMPARE(scene.navigator.depth(), 3);
        QTest::qWait(100); // no second screen follows
        QCOMPARE(scene.navigator.depth(), 3);
        QVERIFY(qobject_cast<ProductionAbnormalDetailPage*>(scene.navigator.topPage()));
        QTRY_COMPARE(scene.server.requestsTo(kAbnormalPath).last().queryValue(QStringLiteral("abnormal_id")),
                     QStringLiteral("9"));
        // Coming back from the detail is what triggers the second history load, as the record may
        // have been changed there.
        scene.navigator.pop();
        QVERIFY(scene.loaded(2));
    }

    void aFailedReloadKeepsTheRecordsUnderTheError_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        // A refusal with a message key shows that key's text. A successful reply whose items are
        // an object, and a 500 with a body that is not JSON, both fall back to the general load
        // error.
        QTest::newRow("refused") << QByteArray(R"({"success":false,"message_key":"prod_no_permission"})") << 200
                                 << appText("prod_no_permission");
        QTest::newRow("items no list") << QByteArray(R"({"success":true,"items":{}})") << 200
                                       << appText("abnormal_history_load_failed");
        QTest::newRow("server error") << QByteArray("oops") << 500 << appText("abnormal_history_load_failed");
    }
    void aFailedReloadKeepsTheRecordsUnderTheError()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, error);
        HistoryScene scene;
        FakeServer::Response failure = FakeServer::Response::json(body, status);
        // Held back so that the state during the load can be examined: without this the reply
        // could arrive before the buttons are checked.
        failure.held = true;
        scene.server.onSequence(
            "GET", kAbnormalPath,
            {FakeServer::Response::json(historyReply(Json::array({endedPause(8)}), true, 2, 60)), failure});
        QVERIFY(scene.loaded(1));
        auto* refresh = scene.child<QToolButton>("refreshButton");
        QVERIFY(refresh->isEnabled());
        scene.child<QPushButton>("applyButton")->click();
        // Only the refresh button waits for the load.
        QTRY_COMPARE(scene.server.heldCount(), 1);
        QVERIFY(!refresh->isEnabled());
        QVERIFY(scene.child<QPushButton>("applyButton")->isEnabled());
        scene.server.releaseHeld();
        QVERIFY(scene.loaded(2));
        QCOMPARE(abnormalLabelTexts(scene.page, "errorLine"), QStringList{error});
        QCOMPARE(scene.cards().size(), 1);
        // The failed replies carry no figures, so the 2 must be the one kept from the first load.
        QCOMPARE(abnormalLabelTexts(scene.page, "todayCount"), QStringList{"2"});
    }

    void aRefusedDeletionKeepsTheRecordAndOffersItAgain()
    {
        HistoryScene scene;
        scene.server.on("GET", kAbnormalPath, FakeServer::Response::json(historyReply(Json::array({endedPause(8)}))));
        FakeServer::Response refused =
            FakeServer::Response::json(R"({"success":false,"message_key":"prod_abnormal_cannot_delete_open"})");
        // Holding the answer keeps the deletion running while the test looks at the button and
        // presses it again.
        refused.held = true;
        scene.server.on("POST", kAbnormalPath, refused);
        QVERIFY(scene.loaded(1));
        scene.deleteButton()->click();
        pressInDialog(scene.page, "confirmDialog", "confirmButton");
        // While it runs the button is disabled; a second press sends nothing.
        QTRY_COMPARE(scene.server.heldCount(), 1);
        QVERIFY(scene.deleteButton() && !scene.deleteButton()->isEnabled());
        scene.deleteButton()->click();
        scene.server.releaseHeld();
        QTRY_COMPARE(scene.snack(), appText("prod_abnormal_cannot_delete_open"));
        QCOMPARE(requestsForAction(scene.server, "delete_abnormal").size(), 1);
        // A refused deletion changes nothing on the server, so the history is not loaded again;
        // the count stays at the first load.
        QCOMPARE(scene.history().size(), 1);
        QTRY_VERIFY(scene.deleteButton() && scene.deleteButton()->isEnabled());
    }

    void aDeletionShowsItsMessageAndLoadsAgain_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        // The server's key is trimmed before use, and having no translation it appears as it
        // stands. A reply without a key gets the page's own success text.
        QTest::newRow("the server's key")
            << QByteArray(R"({"success":true,"message_key":" deleted_ok "})") << "deleted_ok";
        QTest::newRow("no key") << QByteArray(R"({"success":true})") << appText("abnormal_history_delete_success");
    }
    void aDeletionShowsItsMessageAndLoadsAgain()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        HistoryScene scene;
        // The first load lists the record and the reload after the deletion lists none, so the
        // card can vanish only if the page really loads again.
        scene.server.onSequence("GET", kAbnormalPath,
                                {FakeServer::Response::json(historyReply(Json::array({endedPause(8)}))),
                                 FakeServer::Response::json(historyReply(Json::array()))});
        scene.server.on("POST", kAbnormalPath, FakeServer::Response::json(reply));
        QVERIFY(scene.loaded(1));
        scene.deleteButton()->click();
        pressInDialog(scene.page, "confirmDialog", "confirmButton");
        QVERIFY(scene.loaded(2));
        QTRY_COMPARE(scene.snack(), message);
        const QList<FakeServer::Request> posts = requestsForAction(scene.server, "delete_abnormal");
        QCOMPARE(posts.size(), 1);
        // Compared byte for byte: the id goes out as a number, not as text, and the language goes
        // with it.
        QCOMPARE(posts.first().body, QByteArray(R"({"action":"delete_abnormal","abnormal_id":8,"lang":"zh-TW"})"));
        QTRY_COMPARE(scene.cards().size(), 0);
        QCOMPARE(abnormalLabelTexts(scene.page, "emptyLine"), QStringList{appText("abnormal_history_empty")});
    }

    void aCancelledDeletionSendsNothing()
    {
        HistoryScene scene;
        scene.server.on("GET", kAbnormalPath, FakeServer::Response::json(historyReply(Json::array({endedPause(8)}))));
        QVERIFY(scene.loaded(1));
        scene.deleteButton()->click();
        pressInDialog(scene.page, "confirmDialog", "cancelButton");
        QTest::qWait(50); // nothing is sent
        // Counts every request to the path, whatever its method or action, so this rules out a
        // deletion and a reload at once.
        QCOMPARE(scene.server.requestsTo(kAbnormalPath).size(), 1);
    }
};

TOVRA_TEST(ProductionAbnormalHistoryPageTest)
#include "production_abnormal_history_page_test.moc"
