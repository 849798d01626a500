/*
 * Drives the machine list page and the machine QR page against a fake server and judges them by
 * what they show and what they sent. MachineScene opens a page and returns once its first load has
 * ended; a test then clicks and reads the server's log through requestsOf. Both pages use one
 * admin path, so a GET stands for a read of the list and a POST for a write. The reply to a write
 * is set before the click that sends it. Two GETs mean the list was read again, one that it was
 * left alone.
 */
#include "core/l10n/app_text.h"
#include "support/api_paths.h"
#include "support/barcode_reading.h"
#include "support/fake_font_source.h"
#include "support/fake_pdf_printer.h"
#include "support/lost_answers.h"
#include "support/test_registry.h"
#include "support_ui/ng_page_support.h"
#include "support_ui/page_scene.h"
#include "support_ui/screenshot.h"
#include "support_ui/visible_dialog.h"
#include "ui/admin/admin_machine_qr_page.h"
#include "ui/admin/admin_machines_page.h"
#include "ui/jobs/work_order_list_support.h"
#include "ui/toolkit/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

namespace {

Session machineAdminSession()
{
    Session session;
    session.role = QStringLiteral("admin");
    session.language = QStringLiteral("zh-TW");
    session.cookie = QStringLiteral("PHPSESSID=abc");
    return session;
}

QByteArray machinesReply(const QByteArray& items)
{
    // Takes the items as bare JSON objects joined by commas; empty input gives a valid reply with
    // an empty list.
    return R"({"success":true,"items":[)" + items + "]}";
}

// Reads and writes share one path, so they are told apart by method. The order of the log is kept,
// which lets a test take the first POST as the one its click sent.
QList<FakeServer::Request> requestsOf(const FakeServer& server, const QByteArray& method)
{
    QList<FakeServer::Request> out;
    for (const FakeServer::Request& request : server.requestsTo(kAdminApiPath)) {
        if (request.method == method) {
            out.append(request);
        }
    }
    return out;
}

// Shared by both pages. A test with a plain list passes its items to open(items); one that needs a
// refusal or a gateway error sets that reply itself and calls open(), since open(items) would put
// a successful reply in its place.
template <typename Page>
struct MachineScene : PageScene {
    Page* page = nullptr;

    void open(const QByteArray& items)
    {
        server.on("GET", kAdminApiPath, FakeServer::Response::json(machinesReply(items)));
        open();
    }
    void open()
    {
        page = new Page(machineAdminSession());
        navigator.pushDetached(page);
        // The waits go in order: the request has arrived, the page has switched to its list, the
        // widgets are shown. A lookup made earlier could miss cards that are still to appear.
        QVERIFY(QTest::qWaitFor([this] { return !requestsOf(server, "GET").isEmpty(); }, 5000));
        // Loaded: the list replaces the progress indicator.
        QVERIFY(
            QTest::qWaitFor([this] { return page->template findChild<QStackedWidget*>()->currentIndex() == 1; }, 5000));
        // New widgets of a shown page appear with the next turn of the event loop.
        QCoreApplication::processEvents();
    }
    // Looks the buttons up afresh at every call. Cards are redrawn around a write, so a pointer
    // kept from before a click may no longer be the button on screen.
    QList<QPushButton*> buttons(const char* name) const { return shownNamed<QPushButton>(page, QLatin1String(name)); }
    // The first shown button of that name; none while a redraw has not shown it yet.
    QPushButton* button(const char* name) const { return buttons(name).value(0); }
    QStringList headings() const { return shownTexts(page, QStringLiteral("machineKindHeading")); }
};

using MachinesScene = MachineScene<AdminMachinesPage>;
using QrScene = MachineScene<AdminMachineQrPage>;

} // namespace

class AdminMachinesPageTest : public QObject {
    Q_OBJECT
private slots:
    // The dialogs are drawn in the theme's colours and order.
    void initTestCase() { applyTovraTheme(*qApp); }
    // Qt Test calls this before each test function and each data row, so none starts with texts
    // another one left behind.
    void init() { AppText::clear(); }

    void kindsGroupInTheOrderTheyFirstAppear()
    {
        MachinesScene scene;
        // Seven entries make five groups. M2 joins M1 under mill although L1 stands between them.
        // G1 has no kind and F1 an unknown one: both are headed "other" but stay separate groups.
        // The bare 7 is no object and is dropped, which leaves six cards.
        scene.open(R"({"machine_code":"M1","kind":"mill","is_active":true},)"
                   R"({"machine_code":"L1","kind":"lathe","is_active":true},)"
                   R"({"machine_code":"M2","kind":"mill","is_active":true},)"
                   R"({"machine_code":"G1","is_active":true},{"machine_code":"F1","kind":"5axis","is_active":true},)"
                   R"({"machine_code":"D1","kind":"drill","is_active":true}, 7)");
        QCOMPARE(
            scene.headings(),
            (QStringList{appText("machine_kind_mill"), appText("machine_kind_lathe"), appText("machine_kind_other"),
                         appText("machine_kind_other"), appText("machine_kind_drill")}));
        QCOMPARE(shownNamed(scene.page, QStringLiteral("machineCard")).size(), 6);
    }

    void deleteIsOfferedOnlyForDisabledMachinesThatAreNotBuiltIn()
    {
        MachinesScene scene;
        scene.open(R"({"machine_code":"A1","kind":"mill","is_active":true,"is_builtin":false},)"
                   R"({"machine_code":"B1","kind":"mill","is_active":false,"is_builtin":true},)"
                   R"({"machine_code":"C1","kind":"mill","is_active":false,"is_builtin":false})");
        // A1 is active and offers disabling alone. B1 is disabled but built in, so it offers
        // enabling and no deletion. C1 is disabled and not built in and offers both, which makes
        // one delete, one disable and two enable buttons.
        QCOMPARE(scene.buttons("deleteMachineButton").size(), 1);
        QCOMPARE(scene.buttons("disableMachineButton").size(), 1);
        QCOMPARE(scene.buttons("enableMachineButton").size(), 2);
    }

    void enablingATextOneSendsTrueOnceWhateverTheClicks()
    {
        MachinesScene scene;
        // The flag comes as the text "1", not as a JSON true, and the machine counts as disabled:
        // its card offers enabling.
        scene.open(R"({"machine_code":"SAW_01","kind":"other","is_active":"1"})");
        FakeServer::Response slow = FakeServer::Response::json(R"({"success":true})");
        // Holding the answer back keeps the write under way while the further clicks are made; an
        // immediate answer would end it before they came.
        slow.held = true;
        scene.server.on("POST", kAdminApiPath, slow);
        QCOMPARE(scene.buttons("enableMachineButton").size(), 1);
        scene.button("enableMachineButton")->click();
        QTRY_COMPARE(scene.server.heldCount(), 1);
        // The redrawn card holds its button while the write runs.
        QTRY_VERIFY(scene.button("enableMachineButton") && !scene.button("enableMachineButton")->isEnabled());
        // The button is disabled by now, so neither this click nor the double click may start a
        // second write.
        scene.button("enableMachineButton")->click();
        QTest::mouseDClick(scene.button("enableMachineButton"), Qt::LeftButton);
        scene.server.releaseHeld();
        // The second GET is the read that follows a successful write. Waiting for it first means
        // the POST count below is taken after the write has ended.
        QVERIFY(QTest::qWaitFor([&] { return requestsOf(scene.server, "GET").size() == 2; }, 5000));
        const QList<FakeServer::Request> posts = requestsOf(scene.server, "POST");
        QCOMPARE(posts.size(), 1);
        // Compared byte for byte, so the order of the keys counts as well. The value sent is a
        // JSON true, whatever type the list had used for the flag.
        QCOMPARE(
            posts.first().body,
            QByteArray(R"({"action":"set_machine_active","lang":"zh-TW","machine_code":"SAW_01","is_active":true})"));
    }

    void aRefusedToggleShowsItsKeyAndKeepsTheList()
    {
        MachinesScene scene;
        scene.open(R"({"machine_code":"MILL_09","kind":"mill","is_active":true})");
        // The refusal comes with a normal status: success is false in the body, and its message
        // key decides the text shown.
        scene.server.on("POST", kAdminApiPath,
                        FakeServer::Response::json(R"({"success":false,"message_key":"admin_machine_not_found"})"));
        scene.buttons("disableMachineButton").first()->click();
        QTRY_COMPARE(scene.snack(), appText("admin_machine_not_found"));
        // A refused write changed nothing on the server, so the single GET is still the one from
        // opening the page.
        QCOMPARE(requestsOf(scene.server, "GET").size(), 1);
        // The card gets its button back after the refusal, still for disabling, so the user can
        // try again.
        QTRY_VERIFY(scene.button("disableMachineButton") && scene.button("disableMachineButton")->isEnabled());
    }

    void deleteAsksWithNameAndCodeAndCancelSendsNothing()
    {
        MachinesScene scene;
        scene.open(R"({"machine_code":"MILL_09","name":"大型銑床","kind":"mill","is_active":false})");
        scene.server.on("POST", kAdminApiPath, FakeServer::Response::json(R"({"success":true})"));
        scene.buttons("deleteMachineButton").first()->click();
        QTRY_VERIFY(shownConfirmDialog());
        saveScreenshotWithDialog(scene.navigator, *shownConfirmDialog(),
                                 QStringLiteral("admin_machine_delete_confirm.png"));
        // Both name and code have to be in the question. An empty object name passed to shownTexts
        // sets the search apart from the named ones used elsewhere.
        QVERIFY(shownTexts(shownConfirmDialog(), QString())
                    .contains(QStringLiteral("確定刪除「大型銑床」（MILL_09）？刪除後無法恢復。")));
        QVERIFY(answerConfirmDialog(false));
        // A request sent in spite of the cancel would need a moment to arrive; checking at once
        // could miss it.
        QTest::qWait(100); // nothing is sent
        QVERIFY(requestsOf(scene.server, "POST").isEmpty());

        // Cancelling leaves the card usable: the same deletion can be asked for again, and this
        // time it is confirmed.
        QTRY_VERIFY(scene.button("deleteMachineButton"));
        scene.button("deleteMachineButton")->click();
        QVERIFY(answerConfirmDialog(true));
        // The list is read again after the deletion, so a machine that is gone does not stay on
        // screen.
        QVERIFY(QTest::qWaitFor([&] { return requestsOf(scene.server, "GET").size() == 2; }, 5000));
        QCOMPARE(requestsOf(scene.server, "POST").first().body,
                 QByteArray(R"({"action":"delete_machine","lang":"zh-TW","machine_code":"MILL_09"})"));
        QTRY_COMPARE(scene.snack(), appText("admin_machine_deleted"));
    }

    void addDialogChecksTheCodeFirstThenSendsItsFourKeys()
    {
        MachinesScene scene;
        scene.open(QByteArray());
        scene.server.on("POST", kAdminApiPath, FakeServer::Response::json(R"({"success":true})"));
        scene.page->findChild<QPushButton*>(QStringLiteral("addMachineButton"))->click();
        QDialog* dialog = visibleDialog(scene.page, "addMachineDialog");
        QVERIFY(dialog);
        // The form shows whole: the window has room for it.
        QTRY_VERIFY(!dialog->findChild<QScrollArea*>()->verticalScrollBar()->isVisible());
        saveScreenshotWithDialog(scene.navigator, *dialog, QStringLiteral("admin_machine_add_dialog.png"));
        // A code of blanks alone counts as missing. The form shows the message itself and the
        // dialog stays open without sending anything.
        dialog->findChild<QLineEdit*>(QStringLiteral("machineCodeField"))->setText(QStringLiteral("   "));
        dialog->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
        QCOMPARE(shownTexts(dialog, QStringLiteral("machineFormError")),
                 QStringList{appText("admin_machine_code_required")});
        QVERIFY(requestsOf(scene.server, "POST").isEmpty());

        // The blanks around code and name are there to be trimmed: the body below carries
        // "DRILL_02" and "鑽床".
        dialog->findChild<QLineEdit*>(QStringLiteral("machineCodeField"))->setText(QStringLiteral(" DRILL_02 "));
        dialog->findChild<QLineEdit*>(QStringLiteral("machineNameField"))->setText(QStringLiteral(" 鑽床 "));
        // The third choice is the one sent as "drill", so a change to the order of the kinds has
        // to be followed here.
        dialog->findChild<QComboBox*>(QStringLiteral("machineKindChoice"))->setCurrentIndex(2);
        dialog->findChild<QCheckBox*>(QStringLiteral("machineActiveSwitch"))->setChecked(false);
        dialog->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
        // The list is read again after the save, which is how the new machine gets onto the page.
        QVERIFY(QTest::qWaitFor([&] { return requestsOf(scene.server, "GET").size() == 2; }, 5000));
        QCOMPARE(requestsOf(scene.server, "POST").size(), 1);
        QCOMPARE(requestsOf(scene.server, "POST").first().body,
                 QByteArray(R"({"action":"add_machine","lang":"zh-TW","machine_code":"DRILL_02","name":"鑽床",)"
                            R"("kind":"drill","is_active":false})"));
        QTRY_COMPARE(scene.snack(), appText("admin_machine_created"));
    }

    void aRefusedAddKeepsTheDialogWithTheServersKey()
    {
        MachinesScene scene;
        scene.open(QByteArray());
        scene.server.on(
            "POST", kAdminApiPath,
            FakeServer::Response::json(R"({"success":false,"message_key":"admin_machine_code_exists"})", 409));
        scene.page->findChild<QPushButton*>(QStringLiteral("addMachineButton"))->click();
        QDialog* dialog = visibleDialog(scene.page, "addMachineDialog");
        QVERIFY(dialog);
        dialog->findChild<QLineEdit*>(QStringLiteral("machineCodeField"))->setText(QStringLiteral("MILL_09"));
        dialog->findChild<QLineEdit*>(QStringLiteral("machineNameField"))->setText(QStringLiteral("銑床"));
        dialog->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
        QTRY_COMPARE(shownTexts(dialog, QStringLiteral("machineFormError")),
                     QStringList{appText("admin_machine_code_exists")});
        QVERIFY(dialog->isVisible());
        // The save button works again after the refusal, so the code can be corrected in the same
        // dialog.
        QVERIFY(dialog->findChild<QPushButton*>(QStringLiteral("saveButton"))->isEnabled());
        QCOMPARE(requestsOf(scene.server, "GET").size(), 1);
        dialog->reject();
    }

    // A refusal changed nothing; a save whose answer was lost may have been applied: the dialog
    // keeps its input and the list behind it is read again, once.
    void aDialogsLostAnswerReadsTheListAgain_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<FakeServer::Response>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("reads");
        // Both dialogs go through the same answers: one refusal with a single read expected, and
        // the lost answers with two, the first load and one more.
        for (const bool adding : {true, false}) {
            const char* dialog = adding ? "add" : "edit";
            QTest::addRow("%s refused", dialog)
                << adding
                << FakeServer::Response::json(R"({"success":false,"message_key":"admin_machine_code_exists"})", 409)
                << appText("admin_machine_code_exists") << 1;
            // A lost answer carries no key the dialog could show, so the gateway text is expected
            // for each of them.
            for (const auto& [name, answer] : lostAnswers()) {
                QTest::addRow("%s %s", dialog, name) << adding << answer << appText("health_gateway_failed") << 2;
            }
        }
    }
    void aDialogsLostAnswerReadsTheListAgain()
    {
        QFETCH(bool, adding);
        QFETCH(FakeServer::Response, answer);
        QFETCH(QString, message);
        QFETCH(int, reads);
        MachinesScene scene;
        scene.open(R"({"machine_code":"MILL-5","name_zh":"銑床","kind":"mill","is_active":true})");
        scene.server.on("POST", kAdminApiPath, answer);
        if (adding) {
            scene.page->findChild<QPushButton*>(QStringLiteral("addMachineButton"))->click();
        } else {
            scene.buttons("editMachineButton").first()->click();
        }
        QDialog* dialog = visibleDialog(scene.page, adding ? "addMachineDialog" : "editMachineDialog");
        QVERIFY(dialog);
        QLineEdit* typed = dialog->findChild<QLineEdit*>(adding ? QStringLiteral("machineNameField")
                                                                : QStringLiteral("machineNameZhField"));
        // The add form refuses an empty code before sending, so one is filled in. For editing, the
        // machine listed above supplies it.
        if (adding) {
            dialog->findChild<QLineEdit*>(QStringLiteral("machineCodeField"))->setText(QStringLiteral("DRILL_02"));
        }
        typed->setText(QStringLiteral("新名字"));
        dialog->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
        QTRY_COMPARE(shownTexts(dialog, QStringLiteral("machineFormError")), QStringList{message});
        // Reads are counted after the message has appeared, with retries, because the read that
        // follows a lost answer arrives at the server a little later.
        QTRY_COMPARE(requestsOf(scene.server, "GET").size(), reads);
        QTest::qWait(100); // no further read follows
        QCOMPARE(requestsOf(scene.server, "GET").size(), reads);
        // The save is not repeated by itself: a write whose fate is unknown could otherwise be
        // applied twice.
        QCOMPARE(requestsOf(scene.server, "POST").size(), 1);
        QVERIFY(dialog->isVisible());
        // Reading the list again redraws the page behind the dialog; the typed name must survive
        // that.
        QCOMPARE(typed->text(), QStringLiteral("新名字"));
        QVERIFY(dialog->findChild<QPushButton*>(QStringLiteral("saveButton"))->isEnabled());
        if (reads == 2 && adding) {
            saveScreenshotWithDialog(scene.navigator, *dialog, QStringLiteral("admin_machine_add_lost_answer.png"));
        }
        dialog->reject();
    }

    void editStartsFromTheNameWhenTheChineseNameIsEmpty()
    {
        MachinesScene scene;
        // The Chinese name is empty, so the field starts from "name", trimmed to "Mesin frais 5".
        // The Indonesian name is trimmed as well, and a Vietnamese one is missing altogether.
        scene.open(R"({"machine_code":"MILL-5","name":" Mesin frais 5 ","name_zh":"","name_id":" Mesin ",)"
                   R"("kind":"mill","is_active":true})");
        scene.server.on("POST", kAdminApiPath, FakeServer::Response::json(R"({"success":true})"));
        scene.buttons("editMachineButton").first()->click();
        QDialog* dialog = visibleDialog(scene.page, "editMachineDialog");
        QVERIFY(dialog);
        saveScreenshotWithDialog(scene.navigator, *dialog, QStringLiteral("admin_machine_edit_dialog.png"));
        QLineEdit* zh = dialog->findChild<QLineEdit*>(QStringLiteral("machineNameZhField"));
        QCOMPARE(zh->text(), QStringLiteral("Mesin frais 5"));
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("machineNameIdField"))->text(), QStringLiteral("Mesin"));
        // The fallback just fills the field at the start. Once the user empties it, the name is
        // missing and the form refuses to save.
        zh->clear();
        dialog->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
        QCOMPARE(shownTexts(dialog, QStringLiteral("machineFormError")),
                 QStringList{appText("admin_machine_name_required")});
        QVERIFY(requestsOf(scene.server, "POST").isEmpty());
        zh->setText(QStringLiteral(" 五號銑床 "));
        dialog->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
        QVERIFY(QTest::qWaitFor([&] { return requestsOf(scene.server, "GET").size() == 2; }, 5000));
        // The three names are sent together, trimmed, with the missing Vietnamese one as an empty
        // text. Kind and active state are not part of an update.
        QCOMPARE(requestsOf(scene.server, "POST").first().body,
                 QByteArray(R"({"action":"update_machine","lang":"zh-TW","machine_code":"MILL-5","name_zh":"五號銑床",)"
                            R"("name_id":"Mesin","name_vi":""})"));
    }

    void aFailedLoadShowsTheKeyAboveTheLastList()
    {
        MachinesScene scene;
        // The reply has no message key, so the text has to come from the status 403. It is set by
        // hand and open() is called without items.
        scene.server.on("GET", kAdminApiPath, FakeServer::Response::json(R"({"success":false})", 403));
        scene.open();
        QTRY_COMPARE(shownTexts(scene.page, QStringLiteral("errorLine")), QStringList{appText("health_forbidden")});
        // The first load is the one that failed, so there is no earlier list to keep and no
        // heading shows.
        QVERIFY(scene.headings().isEmpty());
    }
};

class AdminMachineQrPageTest : public QObject {
    Q_OBJECT
private slots:
    void init() { AppText::clear(); }

    void aRefusedListFallsBackToTheCatalog()
    {
        QrScene scene;
        // The body claims success but the status is 403, and the status wins: the page reports the
        // refusal.
        scene.server.on("GET", kAdminApiPath, FakeServer::Response::json(R"({"success":true})", 403));
        scene.open();
        QTRY_COMPARE(shownTexts(scene.page, QStringLiteral("errorLine")), QStringList{appText("health_forbidden")});
        // Unlike the machine list, which stays empty after a failed first load, this page falls
        // back to 22 built-in cards under lathe and mill.
        QCOMPARE(scene.headings(), (QStringList{appText("machine_kind_lathe"), appText("machine_kind_mill")}));
        QCOMPARE(shownNamed(scene.page, QStringLiteral("machineQrCard")).size(), 22);
    }

    void codesNoQrCanCarryAreLeftOut()
    {
        QrScene scene;
        // The code with a space, the empty one and the Chinese one get no card. Hyphens,
        // underscores and lower case are accepted, which leaves MILL-5, mill_5_2_5, DRILL_01 and
        // G1.
        scene.open(R"({"machine_code":"LATHE 01","kind":"lathe"},{"machine_code":"","kind":"lathe"},)"
                   R"({"machine_code":"車床","kind":"lathe"},{"machine_code":"MILL-5","kind":"mill"},)"
                   R"({"machine_code":"mill_5_2_5","kind":"mill"},{"machine_code":"DRILL_01","kind":"drill"},)"
                   R"({"machine_code":"G1"})");
        QCOMPARE(shownNamed(scene.page, QStringLiteral("machineQrCard")).size(), 4);
        // No lathe heading remains, as the lathes were all left out. Drill has no heading of its
        // own on this page: it and the missing kind make two groups that are both headed "other".
        QCOMPARE(
            scene.headings(),
            (QStringList{appText("machine_kind_mill"), appText("machine_kind_other"), appText("machine_kind_other")}));
    }

    void theViewDialogCarriesTheMachinePayload()
    {
        QrScene scene;
        scene.open(R"({"machine_code":"MILL_09","name":"大型銑床","kind":"mill"})");
        scene.buttons("viewMachineQrButton").first()->click();
        QDialog* dialog = visibleDialog(scene.page, "machineQrDialog");
        QVERIFY(dialog);
        QWidget* box = dialog->findChild<QWidget*>(QStringLiteral("machineQrBox"));
        QCOMPARE(box->size(), QSize(220, 220));
        QImage shot = box->grab().toImage();
        // A QR reader needs a light margin around the code. Forty white pixels on each side turn a
        // grab of 220 by 220 into an image of 300 by 300.
        QImage framed(shot.width() + 80, shot.height() + 80, QImage::Format_RGB32);
        framed.fill(Qt::white);
        // The painter is a temporary that ends with this statement, so painting is finished before
        // the image is read.
        QPainter(&framed).drawImage(40, 40, shot);
        const std::optional<DecodedBarcode> read = readBarcode(framed);
        QVERIFY(read);
        // The code read back from the picture is a fixed prefix and the machine code; the name is
        // not in it.
        QCOMPARE(read->text, QStringLiteral("TOVRAMACHINE1:MILL_09"));
        QCOMPARE(read->ecLevel, QStringLiteral("L"));
        dialog->reject();
    }

    void printingHoldsEveryButtonUntilItEndsAlsoAfterAFailure()
    {
        ScopedFakePdfPrinter printer;
        // The fakes are in place before the page opens. With a failure set, the print job ends in
        // an error without a real printer.
        printer->failure = QStringLiteral("no printer");
        ScopedFakeFontSource source;
        offerLabelSystemFonts(*source, true);
        QrScene scene;
        scene.open(R"({"machine_code":"MILL_09","name":"大型銑床","kind":"mill"},)"
                   R"({"machine_code":"LATHE_01","kind":"lathe"})");
        scene.buttons("printMachineQrButton").first()->click();
        // Also true when no button is found at all, which is why the wait below asks for a print
        // button first: in the middle of a redraw there may be none.
        const auto allHeld = [&] {
            for (const char* name : {"printMachineQrButton", "viewMachineQrButton"}) {
                for (QPushButton* button : scene.buttons(name)) {
                    if (button->isEnabled()) {
                        return false;
                    }
                }
            }
            return true;
        };
        QVERIFY(QTest::qWaitFor([&] { return scene.button("printMachineQrButton") && allHeld(); }, 2000));
        // Ten seconds instead of the usual five, as the label is made before the printer gets to
        // refuse it.
        QTRY_COMPARE_WITH_TIMEOUT(scene.snack(), appText("qr_print_failed"), 10000);
        // The fake records the job although it fails, so this shows that printing was tried, and
        // tried once.
        QCOMPARE(printer->jobs.size(), 1);
        QCOMPARE(printer->jobs.first().jobName, QStringLiteral("TovraMachineQr"));
        QTRY_VERIFY(scene.button("printMachineQrButton") && scene.button("printMachineQrButton")->isEnabled());
        // The buttons of the other machine and the view buttons were held too, so each of them has
        // to come back, not just the one clicked.
        for (QPushButton* button : scene.buttons("printMachineQrButton") + scene.buttons("viewMachineQrButton")) {
            QVERIFY(button->isEnabled());
        }
    }

    void refreshReplacesTheFallbackWhenTheServerAnswers()
    {
        QrScene scene;
        // An empty body with status 502 gives neither a list nor a key, and the page falls back to
        // its 22 cards again.
        scene.server.on("GET", kAdminApiPath, FakeServer::Response::json("", 502));
        scene.open();
        QTRY_COMPARE(shownNamed(scene.page, QStringLiteral("machineQrCard")).size(), 22);
        // Replaces the reply for the same method and path, so the next read gets a list of one
        // machine.
        scene.server.on("GET", kAdminApiPath,
                        FakeServer::Response::json(machinesReply(R"({"machine_code":"MILL_09"})")));
        QTest::keyClick(scene.page, Qt::Key_F5);
        QTRY_COMPARE(shownNamed(scene.page, QStringLiteral("machineQrCard")).size(), 1);
        // A successful read clears the error line of the one before, and the single card shows the
        // fallback was replaced and not added to.
        QVERIFY(shownTexts(scene.page, QStringLiteral("errorLine")).isEmpty());
    }
};

TOVRA_TEST(AdminMachinesPageTest)
TOVRA_TEST(AdminMachineQrPageTest)
#include "admin_machine_pages_test.moc"
