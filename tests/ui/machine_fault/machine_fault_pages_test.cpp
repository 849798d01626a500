/*
 * Drives the fault pages (home, machine history, detail and time) through their real widgets and
 * checks what they show, send and export. A test puts a page on its scene's navigator and waits
 * until it has settled before touching it. StandInScene tests sign in and work on seeded records;
 * PageScene tests script the server's answers themselves, on one POST route where reads and writes
 * are told apart by the request's content. File dialogs, clipboard, date picker and app navigator
 * are set for the whole process, so a test that installs one resets it to null at its end.
 */
#include "core/machine_fault/machine_fault_api.h"
#include "core/platform/zip_archive.h"
#include "core/production/production_reminder_refresh.h"
#include "seed.h"
#include "support/await.h"
#include "support/fake_clipboard.h"
#include "support/lost_answers.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"
#include "support/time_limits.h"
#include "support_ui/destructive_confirmation.h"
#include "support_ui/fake_date_picker.h"
#include "support_ui/fake_file_dialogs.h"
#include "support_ui/page_scene.h"
#include "support_ui/screenshot.h"
#include "support_ui/stand_in_scene.h"
#include "support_ui/window_input.h"
#include "ui/machine_fault/machine_fault_detail_page.h"
#include "ui/machine_fault/machine_fault_home_page.h"
#include "ui/machine_fault/machine_fault_machine_history_page.h"
#include "ui/machine_fault/machine_fault_time_page.h"
#include "ui/main/home_openers.h"
#include "ui/navigation/app_navigation.h"
#include "ui/toolkit/elided_text_label.h"
#include "ui/toolkit/theme.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The page shows its body, not the progress view, and its photos have arrived.
bool settled(QWidget* page)
{
    // Index 1 of the stack is the body. A page that has no stack yet counts as not settled, so
    // callers can poll this from the moment the page is made.
    const auto* body = page->findChild<QStackedWidget*>();
    return body && body->currentIndex() == 1 && !page->findChild<QWidget*>(QStringLiteral("photoLoadingRing"));
}

QStringList labelTexts(QWidget* page)
{
    // Cards added to a shown page show once the event loop has run.
    QCoreApplication::processEvents();
    QStringList texts;
    for (const QLabel* label : page->findChildren<QLabel*>()) {
        // Visibility is asked relative to the page, so labels hidden within it are skipped, while
        // a page covered by another one can still be read.
        if (label->isVisibleTo(page)) {
            texts << label->text();
        }
    }
    return texts;
}

QPushButton* button(QWidget* page, const char* name)
{
    // The result is null when the page never built such a button, which the tests use to tell a
    // missing button from a hidden one.
    return page->findChild<QPushButton*>(QString::fromLatin1(name));
}

bool shown(QWidget* page, const char* name)
{
    QPushButton* found = button(page, name);
    // A missing button and a hidden one both count as not shown.
    return found && found->isVisibleTo(page);
}

// The confirmation shown now, after waiting for it; none when it never shows.
QDialog* shownConfirmation()
{
    // The wait's own result is dropped because a null dialog says the same: none came within five
    // seconds.
    QDialog* dialog = nullptr;
    (void)QTest::qWaitFor(
        [&dialog] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->objectName() == QStringLiteral("confirmDialog") && widget->isVisible()) {
                    dialog = qobject_cast<QDialog*>(widget);
                }
            }
            return dialog != nullptr;
        },
        5000);
    return dialog;
}

void answerConfirm(bool confirm)
{
    QDialog* dialog = shownConfirmation();
    // A failed check here leaves only this helper. The calling test runs on with the failure
    // recorded, unless it asks currentTestFailed itself.
    QVERIFY(dialog);
    dialog->findChild<QPushButton*>(confirm ? QStringLiteral("confirmButton") : QStringLiteral("cancelButton"))
        ->click();
}

QString messageOf(QWidget* page)
{
    // The text is returned even while the line is hidden, so an empty result means no message was
    // set.
    return page->findChild<QLabel*>(QStringLiteral("messageLine"))->text();
}

} // namespace

class MachineFaultPagesTest : public QObject {
    Q_OBJECT

private slots:
    void homeListsActiveAndHistory()
    {
        StandInScene scene(QSize(900, 1400));
        const Session session = standInSession("T001", "tech123");
        auto* page = new MachineFaultHomePage(session);
        appPageRouteDetached(&scene.navigator, page);
        QTRY_VERIFY(settled(page));
        const QStringList texts = labelTexts(page);
        QCOMPARE(texts.count(QStringLiteral("⚠ 故障中")), 4); // two active cards, each twice
        QVERIFY(texts.contains(QStringLiteral("維修紀錄完成")));
        QVERIFY(texts.contains(QStringLiteral("已解除 / 待補維修紀錄")));
        // The grinder's fault came while it stood idle: its card names that, not the server's code.
        QVERIFY(texts.contains(QStringLiteral("空閒")));
        QVERIFY(!texts.contains(QStringLiteral("idle")));
        auto* machines = page->findChild<QComboBox*>(QStringLiteral("machineFilter"));
        // The first entry stands for all machines; the other 23 are single machines.
        QCOMPARE(machines->count(), 1 + 23);
        QCOMPARE(machines->itemText(0), QStringLiteral("全部機台"));
        // A machine outside the catalogue is named as its record names it.
        QCOMPARE(machines->itemText(1), QStringLiteral("Gerinda permukaan (GRINDER_01)"));
        saveScreenshot(scene.navigator, QStringLiteral("machine_fault_home.png"));

        // The status filter reloads: only cleared records stay in the history.
        auto* status = page->findChild<QComboBox*>(QStringLiteral("statusFilter"));
        // Setting the index from code does not emit activated, which Qt sends only for a user's
        // choice, so the signal is emitted by hand below.
        status->setCurrentIndex(2);
        emit status->activated(2);
        QTRY_VERIFY(settled(page));
        // The page may still look settled before the reload has begun, so the count is polled. It
        // falls from 4 to 2: the active faults leave the history but keep their own cards above
        // it.
        QTRY_COMPARE(labelTexts(page).count(QStringLiteral("⚠ 故障中")), 2);
        // The grinder's, MILL_5_2_3's and LATHE_02's earlier fault, its repair written down.
        QCOMPARE(labelTexts(page).count(QStringLiteral("維修紀錄完成")), 3);
    }

    void theModuleCardOpensTheFaultHome()
    {
        StandInScene scene(QSize(900, 900));
        setAppNavigator(&scene.navigator);
        openHomeFirstScreen(QStringLiteral("module_machine_fault"), standInSession("W001", "worker123"),
                            &scene.navigator);
        // The scene's navigator already holds one page, so the opened one makes two.
        QCOMPARE(scene.navigator.depth(), 2);
        QVERIFY(qobject_cast<MachineFaultHomePage*>(scene.navigator.topPage()));
        // The navigator dies with the scene, so the process-wide pointer to it is cleared first.
        setAppNavigator(nullptr);
    }

    void historyOrdersByRepairDate()
    {
        StandInScene scene(QSize(900, 1200));
        auto* page = new MachineFaultMachineHistoryPage(standInSession("T001", "tech123"));
        appPageRouteDetached(&scene.navigator, page);
        QTRY_VERIFY(settled(page));
        const QStringList texts = labelTexts(page);
        // The filter keeps the labels containing this prefix in the order they were found, which
        // is what lets first, at(1) and last stand for the page's order.
        const auto dated = texts.filter(QStringLiteral("維修日期："));
        QCOMPARE(dated.size(), 7);
        // The newest seeded repair is LATHE_02's two days before the stand-in started, the others
        // a month before, the grinder's at 13:45 the newest of them. The story's day lies across
        // two calendar days at most hours: each repair's day is read at its own hour.
        QCOMPARE(dated.first(),
                 QStringLiteral("維修日期：")
                     + QString::fromStdString(devserver::localDaysAgoAt(2, 9, 0).substr(0, 10)));
        // The first ten characters of the stamp are its date, as in 2026-03-03.
        QCOMPARE(dated.at(1),
                 QStringLiteral("維修日期：")
                     + QString::fromStdString(devserver::localDaysAgoAt(30, 13, 45).substr(0, 10)));
        // A record without a repair date shows the bare label and is sorted behind all dated ones.
        QCOMPARE(dated.last(), QStringLiteral("維修日期："));
        saveScreenshot(scene.navigator, QStringLiteral("machine_fault_history.png"));
    }

    void detailOffersWhatTheRightsAllow()
    {
        StandInScene scene(QSize(900, 1500));
        // The same record is opened under two accounts, so any difference between the two pages
        // comes from the account's rights and not from the fault.
        auto* manager = new MachineFaultDetailPage(standInSession("T001", "tech123"), 1);
        appPageRouteDetached(&scene.navigator, manager);
        QTRY_VERIFY(settled(manager));
        // The button's name is passed as the failure message; without it a failure in the loop
        // would not say which button was missing.
        for (const char* name : {"saveButton", "completeButton", "clearButton", "deleteRecordButton", "exportButton"}) {
            QVERIFY2(shown(manager, name), name);
        }
        QVERIFY(!manager->findChild<QPlainTextEdit*>(QStringLiteral("faultReasonField"))->isReadOnly());
        // There are two slots for photos.
        QCOMPARE(manager->findChildren<QWidget*>(QStringLiteral("photoSlot")).size(), 2);
        QVERIFY(button(manager, "choosePhotoButton"));
        saveScreenshot(scene.navigator, QStringLiteral("machine_fault_detail.png"));

        auto* reader = new MachineFaultDetailPage(standInSession("W001", "worker123"), 1);
        appPageRouteDetached(&scene.navigator, reader);
        QTRY_VERIFY(settled(reader));
        for (const char* name : {"saveButton", "completeButton", "clearButton", "deleteRecordButton"}) {
            QVERIFY2(!shown(reader, name), name);
        }
        // Exporting only reads, and it is the one action of the five that stays open to this
        // account.
        QVERIFY(shown(reader, "exportButton"));
        // The photo buttons are not merely hidden for a reader: they are not built at all, so the
        // check asks for the widget itself.
        QVERIFY(!button(reader, "choosePhotoButton"));
        QVERIFY(!button(reader, "deletePhotoButton"));
        QVERIFY(reader->findChild<QPlainTextEdit*>(QStringLiteral("faultReasonField"))->isReadOnly());
    }

    void completeSavesTheTextsAsTypedAndSignalsProduction()
    {
        StandInScene scene(QSize(900, 1500));
        const Session session = standInSession("T001", "tech123");
        auto* page = new MachineFaultDetailPage(session, 1);
        appPageRouteDetached(&scene.navigator, page);
        QTRY_VERIFY(settled(page));
        // The blanks around the letter are the point of this text: a trim on the page or on the
        // way to the server would show in the record read back below.
        page->findChild<QPlainTextEdit*>(QStringLiteral("faultReasonField"))->setPlainText(QStringLiteral(" a "));
        // The version is counted for the whole process and earlier tests may have raised it, so
        // only the difference is checked: exactly one signal for one completion.
        const long long version = ProductionReminderRefresh::version();
        button(page, "completeButton")->click();
        QTRY_COMPARE(ProductionReminderRefresh::version(), version + 1);
        // The button is enabled again once the action is over, so the record is read after the
        // write has ended.
        QTRY_VERIFY(button(page, "completeButton")->isEnabled());
        // The record is fetched past the page, with the same session, so the check is on what the
        // server stored and not on what the fields still show.
        const MachineFaultRecord saved = awaitTask(MachineFaultApi(session.cookie, session.language).detail(1));
        QCOMPARE(saved.faultReason, QStringLiteral(" a "));
        QCOMPARE(saved.maintenanceStatus, QStringLiteral("completed"));
        // Completing the maintenance record does not clear the fault: the machine is still shown
        // as faulty.
        QVERIFY(labelTexts(page).contains(QStringLiteral("⚠ 故障中")));
        QVERIFY(!page->findChild<QLabel*>(QStringLiteral("messageLine"))->isVisibleTo(page));
    }

    // The buttons stand at the foot of a long page; their outcome showed in the message line at
    // its top, out of sight.
    void savingReportsWhereTheUserIs()
    {
        // The window is only 700 high, less than half the height used for this page elsewhere, so
        // the page does not fit into it.
        StandInScene scene(QSize(900, 700));
        auto* page = new MachineFaultDetailPage(standInSession("T001", "tech123"), 1);
        appPageRouteDetached(&scene.navigator, page);
        QTRY_VERIFY(settled(page));
        button(page, "saveButton")->click();
        // The outcome is expected in the scene's snack message, which does not depend on how far
        // the page is scrolled.
        QTRY_COMPARE(scene.snack(), appText("save"));
        QTRY_VERIFY(button(page, "saveButton")->isEnabled());
        QVERIFY(!page->findChild<QLabel*>(QStringLiteral("messageLine"))->isVisibleTo(page));
    }

    // A maintenance save or completion whose answer was lost may have been applied: its failure
    // shows, the record is read again once while the typed texts stay, and nothing is sent again.
    // A refusal changed nothing and reads nothing.
    void aLostMaintenanceAnswerReadsTheRecordAgain_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("action");
        QTest::addColumn<FakeServer::Response>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("lost");
        const QList<QPair<const char*, QByteArray>> writes{{"saveButton", "update_maintenance"},
                                                           {"completeButton", "complete_maintenance"}};
        // Each write gets one row with a refusal and one for each kind of lost answer, so both
        // buttons go through the same cases.
        for (const auto& [button, action] : writes) {
            QTest::addRow("%s refused", action.constData())
                << QString::fromLatin1(button) << action
                << FakeServer::Response::json(R"({"ok":false,"message_key":"machine_fault_no_permission"})")
                << appText("machine_fault_no_permission") << false;
            for (const auto& [name, answer] : lostAnswers()) {
                // A connection that ended says so; a reply that cannot be read is the client's own failure.
                const bool unreadable = QByteArray(name) == "unreadable";
                QTest::addRow("%s %s", action.constData(), name)
                    << QString::fromLatin1(button) << action << answer
                    << appText(unreadable ? "machine_fault_save_failed" : "nas_connection_failed") << true;
            }
        }
    }
    void aLostMaintenanceAnswerReadsTheRecordAgain()
    {
        QFETCH(QString, button);
        QFETCH(QByteArray, action);
        QFETCH(FakeServer::Response, answer);
        QFETCH(QString, message);
        QFETCH(bool, lost);
        PageScene scene(QSize(900, 1500));
        const QString path = QStringLiteral("/api/machine_fault_api.php");
        // The server stored the completion whose answer was lost; its texts stay the old ones.
        bool completed = false;
        scene.server.on("POST", path, [&completed, action, answer, lost](const FakeServer::Request& request) {
            const Json body = Json::parse(request.body.toStdString());
            // Only the action under test gets the scripted answer. Other requests, the detail
            // reads among them, get the record as it stands at that moment.
            if (body.value("action", "") == action.toStdString()) {
                // The server's state changes only for a completion whose answer is lost. A refused
                // one and a plain save leave it pending.
                completed = lost && action == "complete_maintenance";
                return answer;
            }
            // The stored reason differs from the one typed later, so a second read that overwrote
            // the field would be noticed.
            const Json record{{"id", 7},
                              {"machine_code", "MILL_01"},
                              {"status", "cleared"},
                              {"maintenance_status", completed ? "completed" : "pending"},
                              {"fault_reason", "old reason"}};
            return FakeServer::Response::json(QByteArray::fromStdString(Json{{"ok", true}, {"fault", record}}.dump()));
        });
        // Reads and writes go to the same path, so requests are counted by the action named in
        // their body.
        const auto requestsFor = [&scene, path](const char* name) {
            qsizetype count = 0;
            for (const FakeServer::Request& request : scene.server.requestsTo(path)) {
                count += Json::parse(request.body.toStdString()).value("action", "") == name ? 1 : 0;
            }
            return count;
        };
        // A session with nothing but the admin role is enough here: it gives the page its write
        // buttons, and the scripted server asks for no cookie.
        auto* page = new MachineFaultDetailPage(Session{.role = QStringLiteral("admin")}, 7);
        appPageRouteDetached(&scene.navigator, page);
        QTRY_VERIFY(settled(page));
        // Opening the page reads the record once. Later counts build on this: 1 stays 1 after a
        // refusal and becomes 2 after a lost answer.
        QCOMPARE(requestsFor("detail"), 1);
        auto* reason = page->findChild<QPlainTextEdit*>(QStringLiteral("faultReasonField"));
        reason->setPlainText(QStringLiteral("typed reason"));

        QPushButton* write = page->findChild<QPushButton*>(button);
        // Both clicks happen with no return to the event loop in between, so the second arrives
        // before any answer can have been handled.
        write->click();
        // A second tap while it runs sends nothing.
        write->click();
        QTRY_COMPARE(scene.snack(), message);
        QTRY_VERIFY(write->isEnabled());
        QTRY_COMPARE(requestsFor("detail"), lost ? 2 : 1);
        QTest::qWait(100); // no further read or write follows
        ServerScene::settleRequests();
        // The count is taken again after the pause because a surplus read would come after the
        // expected one, when the first comparison had already passed.
        QCOMPARE(requestsFor("detail"), lost ? 2 : 1);
        QCOMPARE(requestsFor(action.constData()), 1);
        QCOMPARE(reason->toPlainText(), QStringLiteral("typed reason"));
        // For a completion with a lost answer, the record read again says completed and the state
        // line follows it. In the other rows the line still says cleared with maintenance pending.
        const bool completedShown = lost && action == "complete_maintenance";
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("stateLine"))->text(),
                 completedShown
                     ? appText("maintenance_completed")
                     : appText("machine_fault_cleared") + QStringLiteral(" / ") + appText("maintenance_pending"));
        // A failed write does not close the page, so the typed text is still at hand.
        QCOMPARE(scene.navigator.topPage(), page);
    }

    // An upload that timed out may have stored the photo: the record read again shows it, and the
    // message says the connection failed rather than the time-out's own "upload again".
    void anUploadThatTimesOutReadsTheRecordAndNeverAsksToUploadAgain()
    {
        PageScene scene(QSize(900, 1500));
        auto fake = std::make_unique<FakeFileDialogs>();
        // The installed object is owned by FileDialogs from the next line on. This plain pointer
        // is kept to set its answer later and is valid only until the dialogs are reset at the
        // end.
        FakeFileDialogs* dialogs = fake.get();
        FileDialogs::install(std::move(fake));
        const QString path = QStringLiteral("/api/machine_fault_api.php");
        // The upload runs out; the record's reads on the same route keep their own limit.
        ScopedTimeLimitCut shortLimits("POST", path, MachineFaultApi::kUploadLimit);
        auto stored = std::make_shared<bool>(false);
        scene.server.on("POST", path, [stored](const FakeServer::Request& request) {
            // Only the upload is sent in parts. It marks the photo as stored before its answer is
            // held back, which is how a time-out can follow a write that succeeded.
            if (!request.parts.isEmpty()) {
                *stored = true;
                FakeServer::Response late = FakeServer::Response::json(R"({"ok":true})");
                // A held answer is not delivered, and this one is never released, so the page can
                // only run into its time limit.
                late.held = true;
                return late;
            }
            Json record{{"id", 7}, {"machine_code", "MILL_01"}, {"status", "cleared"}, {"photos", Json::array()}};
            // A read made before the upload has no photos; a read after it has one. A photo name
            // on the page therefore proves a second read.
            if (*stored) {
                record["photos"].push_back({{"id", 31}, {"photo_type", "error"}, {"original_name", "a.png"}});
            }
            return FakeServer::Response::json(QByteArray::fromStdString(Json{{"ok", true}, {"fault", record}}.dump()));
        });
        auto* page = new MachineFaultDetailPage(Session{.role = QStringLiteral("admin")}, 7);
        appPageRouteDetached(&scene.navigator, page);
        QTRY_VERIFY(settled(page));
        // The page is given a path by the dialog, so a real, readable picture has to lie there.
        QTemporaryDir dir;
        QImage picture(QSize(8, 8), QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(dir.filePath(QStringLiteral("a.png"))));
        dialogs->openAnswer = dir.filePath(QStringLiteral("a.png"));
        button(page, "choosePhotoButton")->click();
        // The shortened limit has to run out before the message can appear, so this waits longer
        // than the five seconds QTRY_VERIFY allows by default.
        QTRY_VERIFY_WITH_TIMEOUT(messageOf(page) == appText("nas_connection_failed"), 10000);
        QVERIFY(!messageOf(page).contains(appText("machine_fault_photo_timeout")));
        // Uploads are recognised by their parts, as in the server's handler; the reads on the same
        // path count as 0.
        qsizetype uploads = 0;
        for (const FakeServer::Request& request : scene.server.requestsTo(path)) {
            uploads += request.parts.isEmpty() ? 0 : 1;
        }
        QCOMPARE(uploads, 1);
        // The name arrives with the record read again, possibly after the message, so it is waited
        // for.
        QTRY_VERIFY(!page->findChildren<ElidedTextLabel*>(QStringLiteral("photoName")).isEmpty());
        FileDialogs::install(nullptr);
    }

    // The save has been answered before the second press of a double click: that press saves
    // nothing more.
    void aDoubleClickSavesOnce()
    {
        PageScene scene(QSize(900, 1500));
        const QString path = QStringLiteral("/api/machine_fault_api.php");
        scene.server.on("POST", path, [](const FakeServer::Request&) {
            return FakeServer::Response::json(
                R"({"ok":true,"fault":{"id":7,"machine_code":"MILL_01","status":"cleared","maintenance_status":"pending"}})");
        });
        auto* page = new MachineFaultDetailPage(Session{.role = QStringLiteral("admin")}, 7);
        appPageRouteDetached(&scene.navigator, page);
        QTRY_VERIFY(settled(page));
        const auto saves = [&scene, path] {
            qsizetype count = 0;
            for (const FakeServer::Request& request : scene.server.requestsTo(path)) {
                count += Json::parse(request.body.toStdString()).value("action", "") == "update_maintenance" ? 1 : 0;
            }
            return count;
        };
        QPushButton* save = button(page, "saveButton");
        // The condition holds once the first save has reached the server and the button is enabled
        // again. Disabling the button during the request is therefore not enough to pass: the
        // second press of the pair has to be ignored as well.
        repeatedClickOn(save, 2, [&] { return saves() == 1 && save->isEnabled(); });
        QTRY_VERIFY(save->isEnabled());
        ServerScene::settleRequests();
        // The count is taken after outstanding requests have settled, so a late second save would
        // be included.
        QCOMPARE(saves(), 1);
    }

    void clearAsksThenReloads()
    {
        StandInScene scene(QSize(900, 1500));
        auto* page = new MachineFaultDetailPage(standInSession("T001", "tech123"), 1);
        appPageRouteDetached(&scene.navigator, page);
        QTRY_VERIFY(settled(page));
        button(page, "clearButton")->click();
        answerConfirm(false);
        QTest::qWait(50); // a refused question clears nothing
        QVERIFY(shown(page, "clearButton"));
        button(page, "clearButton")->click();
        answerConfirm(true);
        // The clear button goes away only after the server's change is known to the page; the wait
        // for the settled page then covers the reload.
        QTRY_VERIFY(!shown(page, "clearButton"));
        QTRY_VERIFY(settled(page));
        QVERIFY(labelTexts(page).contains(QStringLiteral("已解除 / 待補維修紀錄")));
        // With the fault cleared, its maintenance record is still open and can be saved.
        QVERIFY(button(page, "saveButton")->isEnabled());
    }

    void deletingAPhotoAsksThenEmptiesItsSlot()
    {
        applyTovraTheme(*qApp); // the screenshot shows the answers as the program draws them
        StandInScene scene(QSize(900, 1500));
        auto* page = new MachineFaultDetailPage(standInSession("T001", "tech123"), 1);
        appPageRouteDetached(&scene.navigator, page);
        QTRY_VERIFY(settled(page));
        // Names of hidden labels are left out, so the list holds what the page shows at the moment
        // of the call and can be polled.
        const auto photoNames = [page] {
            QStringList names;
            for (const ElidedTextLabel* label : page->findChildren<ElidedTextLabel*>(QStringLiteral("photoName"))) {
                if (label->isVisibleTo(page)) {
                    names << label->text();
                }
            }
            return names;
        };
        // The photos come on requests of their own, after the record.
        QTRY_COMPARE(photoNames().size(), 2);
        // The names are kept to compare with later: an unchanged list shows that neither way of
        // saying no removed or reordered a photo.
        const QStringList before = photoNames();
        // The photo may be the fault's only evidence: Return does not delete it.
        button(page, "deletePhotoButton")->click();
        QDialog* question = shownConfirmation();
        QVERIFY(question);
        saveScreenshotWithDialog(scene.navigator, *question, QStringLiteral("machine_fault_photo_delete_confirm.png"));
        returnCancelsDestructiveConfirmation(question, QStringLiteral("取消"));
        // A check that fails inside the helper does not end this test, so the failure is looked up
        // here before the next steps rely on its result.
        if (QTest::currentTestFailed()) {
            return;
        }
        QTest::qWait(100); // a cancelled question deletes nothing
        QCOMPARE(photoNames(), before);
        button(page, "deletePhotoButton")->click();
        answerConfirm(false);
        QTest::qWait(50); // nor does a refused one
        QCOMPARE(photoNames(), before);
        button(page, "deletePhotoButton")->click();
        answerConfirm(true);
        QTRY_COMPARE(photoNames().size(), 1);
        // The remaining photo must be one of the original two. Which one is left open, since the
        // button lookup simply takes the first delete button it finds.
        QVERIFY(before.contains(photoNames().first()));
        // The page takes input again once the photo is gone.
        QTRY_VERIFY(button(page, "saveButton")->isEnabled());
        // A successful deletion leaves no message behind.
        QVERIFY(messageOf(page).isEmpty());
    }

    void exportWritesTheHandbookAndNamesFailedPhotos()
    {
        StandInScene scene(QSize(900, 1500));
        QTemporaryDir dir;
        auto dialogs = std::make_unique<FakeFileDialogs>();
        // The chosen name has no extension; the file is opened further down as handbook.xlsx, so
        // the export has to add it.
        dialogs->saveAnswer = dir.filePath(QStringLiteral("handbook"));
        FakeFileDialogs* fileDialogs = dialogs.get();
        FileDialogs::install(std::move(dialogs));
        Clipboard::install(std::make_unique<FakeClipboard>());
        auto* page = new MachineFaultDetailPage(standInSession("T001", "tech123"), 3);
        appPageRouteDetached(&scene.navigator, page);
        QTRY_VERIFY(settled(page));
        saveScreenshot(scene.navigator, QStringLiteral("machine_fault_detail_cleared.png"));
        // This text is typed but not saved. The export must be built from the stored record, so
        // the word may not turn up in the sheet.
        page->findChild<QPlainTextEdit*>(QStringLiteral("faultReasonField"))->setPlainText(QStringLiteral("unsaved"));
        button(page, "exportButton")->click();
        answerConfirm(true); // maintenance is still pending
        // One photo that cannot be included does not stop the export: the message reports success
        // and names the file on a second line.
        QTRY_COMPARE(messageOf(page), QStringLiteral("匯出成功\n以下照片未能匯入 Excel: broken.jpg"));
        // The suggested name carries the machine code and the record's id, here 3. What follows is
        // left unchecked.
        QVERIFY(fileDialogs->calls.last().titleOrSuggestedName.startsWith(QStringLiteral("故障維修紀錄_LATHE_02_3_")));
        QCOMPARE(fileDialogs->calls.last().startFolder,
                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        QFile file(dir.filePath(QStringLiteral("handbook.xlsx")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The workbook is a zip archive, so its parts can be read without a spreadsheet library.
        const std::optional<std::vector<ZipEntry>> entries = readZipArchive(file.readAll());
        QVERIFY(entries);
        QByteArray sheet;
        int images = 0;
        for (const ZipEntry& entry : *entries) {
            // The conditional keeps the last value for all other entries, so the sheet's data
            // survives the rest of the loop wherever it stands in the archive.
            sheet = entry.name == QStringLiteral("xl/worksheets/sheet1.xml") ? entry.data : sheet;
            images += entry.name.startsWith(QStringLiteral("xl/media/")) ? 1 : 0;
        }
        // One picture made it into the workbook; broken.jpg is only named in the message.
        QCOMPARE(images, 1);
        // The record's number is its id padded to six digits: 3 becomes MF-000003.
        QVERIFY(sheet.contains("MF-000003"));
        QVERIFY(sheet.contains(QStringLiteral("刀塔定位異常").toUtf8()));
        QVERIFY(!sheet.contains("unsaved"));
        FileDialogs::install(nullptr);
        Clipboard::install(nullptr);
    }

    void timeShowsThePeriodAndPicksARange()
    {
        PageScene scene(QSize(900, 1400));
        const QString path = QStringLiteral("/api/machine_fault_api.php");
        // The item contradicts itself on purpose of the check: its status is cleared and it has a
        // clearing time, but still_open is true. The page must go by still_open.
        scene.server.on("POST", path, FakeServer::Response::json(R"({"ok":true,
            "summary":{"fault_count":1,"cleared_seconds":0,"active_machine_count":1},
            "items":[{"id":7,"machine_code":"X_9","status":"cleared","still_open":true,
                      "fault_started_at":"2026-03-01 08:00:00","fault_cleared_at":"2026-03-01 09:01:00",
                      "duration_seconds":3660}],
            "by_machine":[{"machine_code":"X_9","fault_count":1,"duration_seconds":3600}]})"));
        auto picker = std::make_unique<FakeDatePicker>();
        FakeDatePicker* dates = picker.get();
        DatePicker::install(std::move(picker));
        Session session;
        session.cookie = QStringLiteral("SID=1");
        auto* page = new MachineFaultTimePage(session);
        appPageRouteDetached(&scene.navigator, page);
        QTRY_VERIFY(settled(page));
        QCOMPARE(scene.server.requestsTo(path).size(), 1);
        // The body is compared byte for byte, so the order of the fields counts too. A fresh page
        // asks for the current month, all machines and no dates.
        QCOMPARE(
            scene.server.requestsTo(path).first().body,
            QByteArray(
                R"({"action":"time_summary","period":"month","machine_code":"","date_from":"","date_to":"","lang":"zh-TW"})"));
        const QStringList texts = labelTexts(page);
        // The clearing time sent with the item, 09:01, is not shown while the fault is still open.
        QVERIFY(texts.contains(QStringLiteral("故障解除：尚未解除")));
        QVERIFY(texts.contains(QStringLiteral("⚠ 故障中")));
        // 3660 seconds are 1 hour and 1 minute. Below, 3600 seconds drop the zero minutes, while 0
        // seconds still show as 0 minutes rather than as nothing.
        QVERIFY(texts.contains(QStringLiteral("本次故障時間：1小時 1分鐘")));
        QVERIFY(texts.contains(QStringLiteral("1小時")));
        QVERIFY(texts.contains(QStringLiteral("已解除故障累計時間：0分鐘")));
        // findData gives -1 for an unknown code and 0 for the first entry, so "greater than 0"
        // means that the machine from the answer was added behind it.
        QVERIFY(page->findChild<QComboBox*>(QStringLiteral("machineFilter"))->findData(QStringLiteral("X_9")) > 0);

        // Cancelling the first picker sends nothing and keeps the month.
        button(page, "customChip")->click();
        // The fake picker has been given no answers yet, which counts as cancelling. Only one
        // request is made: without a first date the second is not asked for.
        QTRY_COMPARE(dates->requests.size(), 1);
        QTest::qWait(50); // no read follows
        QCOMPARE(scene.server.requestsTo(path).size(), 1);
        // The click on the custom chip must be undone when the choice is cancelled, or the chips
        // would name another period than the figures shown.
        QVERIFY(button(page, "monthChip")->isChecked());
        QVERIFY(!button(page, "customChip")->isChecked());

        // A range of one day sends the same date twice.
        dates->answers = {QDate(2026, 3, 3), QDate(2026, 3, 3)};
        // Two answers are queued now, one for the start and one for the end.
        button(page, "customChip")->click();
        QTRY_COMPARE(scene.server.requestsTo(path).size(), 2);
        QCOMPARE(
            scene.server.requestsTo(path).last().body,
            QByteArray(
                R"({"action":"time_summary","period":"custom","machine_code":"","date_from":"2026-03-03","date_to":"2026-03-03","lang":"zh-TW"})"));
        // Request 0 was the cancelled one, 1 asked for the start and 2 for the end. The end's
        // earliest day is the chosen start, so a range cannot run backwards but may cover a single
        // day.
        QCOMPARE(dates->requests.at(2).first, QDate(2026, 3, 3));
        // The start may be picked from 1 January 2017 up to 1 January two years after the current
        // year. The test reads the real date here, so a run across New Year's midnight could see
        // two different years.
        QCOMPARE(dates->requests.at(1).last, QDate(QDate::currentDate().year() + 2, 1, 1));
        QCOMPARE(dates->requests.at(1).first, QDate(2017, 1, 1));
        QTRY_VERIFY(settled(page));
        QVERIFY(button(page, "customChip")->isChecked());
        DatePicker::install(nullptr);
    }

    void timeFromTheStandIn()
    {
        StandInScene scene(QSize(900, 1600));
        auto* page = new MachineFaultTimePage(standInSession("T001", "tech123"));
        appPageRouteDetached(&scene.navigator, page);
        QTRY_VERIFY(settled(page));
        saveScreenshot(scene.navigator, QStringLiteral("machine_fault_time.png"));
    }

    void deletingTheRecordClosesWithTrue()
    {
        StandInScene scene(QSize(900, 1500));
        auto* page = new MachineFaultDetailPage(standInSession("T001", "tech123"), 42);
        // Unlike the detached variant used elsewhere, this call returns a task that ends with the
        // page's result, so the test can see how the page closed.
        auto result = appPageRoute(&scene.navigator, page);
        QTRY_VERIFY(settled(page));
        // Drawn in red like its question's answer, which Return does not give.
        QVERIFY(button(page, "deleteRecordButton")->property("destructive").toBool());
        button(page, "deleteRecordButton")->click();
        returnCancelsDestructiveConfirmation(shownConfirmation(), QStringLiteral("取消"));
        if (QTest::currentTestFailed()) {
            return;
        }
        QTest::qWait(100); // a cancelled question deletes nothing
        // After a cancelled question the page is still open and its record still shown, so the
        // result task has not ended.
        QCOMPARE(scene.navigator.topPage(), page);
        QVERIFY(settled(page));
        button(page, "deleteRecordButton")->click();
        answerConfirm(true);
        // The deletion closes the page by itself, and the value true tells whoever opened it that
        // the record is gone.
        QCOMPARE(awaitTask(std::move(result)), QVariant(true));
    }
};

TOVRA_TEST(MachineFaultPagesTest)
#include "machine_fault_pages_test.moc"
