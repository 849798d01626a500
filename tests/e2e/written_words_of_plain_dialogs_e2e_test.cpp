// Every dialog of support_ui/dialog_sites.h whose answer takes nothing away, reached through its
// screens against the stand-in with the server's texts failing, in zh-TW, id and vi: what it shows
// holds no translation key, and in id and vi no Chinese word of the client's. Each is then
// cancelled or closed, and that sends no write. (The file's name sorts after the other classes', so
// that they keep their shards.)
#include "core/auth/production_abnormal_rights.h"
#include "core/field_work/process_work_scope.h"
#include "core/l10n/app_text.h"
#include "core/outsource/outsource_order_api.h"
#include "core/platform/pdf_printer.h"
#include "core/production/production_api.h"
#include "core/setup/setup_api.h"
#include "support/await.h"
#include "support/stand_in_server.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"
#include "support_ui/dialog_sites.h"
#include "support_ui/shift_round.h"
#include "support_ui/shown_reminder.h"
#include "support_ui/shown_texts.h"
#include "support_ui/shown_words.h"
#include "support_ui/stand_in_scene.h"
#include "ui/admin/admin_machine_qr_page.h"
#include "ui/admin/admin_machines_page.h"
#include "ui/admin/employee_edit_page.h"
#include "ui/field_work/field_work_page.h"
#include "ui/field_work/field_work_probe.h"
#include "ui/field_work/offline_work_page.h"
#include "ui/jobs/job_detail_page.h"
#include "ui/jobs/job_detail_process_card.h"
#include "ui/jobs/photo_job_page.h"
#include "ui/machine_fault/machine_fault_detail_page.h"
#include "ui/machine_fault/machine_fault_time_page.h"
#include "ui/main/home_page.h"
#include "ui/navigation/app_navigation.h"
#include "ui/outsource/outsource_order_editor_page.h"
#include "ui/platform/file_dialogs.h"
#include "ui/platform/print_dialog_printer.h"
#include "ui/production/production_abnormal_detail_page.h"
#include "ui/production/production_abnormal_history_page.h"
#include "ui/production/production_home_page.h"
#include "ui/production/production_ng_page.h"
#include "ui/production/production_qty_edit_page.h"
#include "ui/production/production_run_page.h"
#include "ui/setup/setup_home_page.h"
#include "ui/setup/setup_sample_page.h"
#include "ui/setup/setup_stage_page.h"
#include "ui/toolkit/date_picker.h"
#include "ui/toolkit/date_range_picker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QTest>

#include <algorithm>
#include <functional>
#include <mutex>

namespace {

// What a row's screen is built with: the session it works in, and the administrator's in the same
// language to read what it is built from.
struct WordedDialogContext {
    // The session the screen is built with and its presses act under: the language's own user
    // where he can reach the row, else the administrator.
    const Session& s;
    // Stays the administrator's session even when `s` is the language's own user, so that the
    // lookups that prepare a screen don't depend on that user's rights.
    const Session& reader;
    devserver::DevState& state;
};

// One dialog site, and the way a user reaches it from his home.
struct WordedDialogRow {
    // Compared as text with the entries of `kPlainDialogSites` in `everyPlainSiteHasARow`, so it
    // must match its entry there character for character.
    const char* site; // as support_ui/dialog_sites.h names it
    // Printed only. Nothing holds it to the presses in `reach`, so change the two together.
    const char* path; // the screens and presses that reach it, for the report
    // The home card its screens lie under, and the right its press asks beyond it when one does:
    // the language's own user reaches it when his home shows the card and he holds the right.
    const char* card;
    // Null when the card alone decides who works the row.
    bool (*right)(const Session&);
    // Builds a fresh page at each call. The caller pushes it on the navigator and then hands the
    // same page to `reach`.
    std::function<QWidget*(const WordedDialogContext&)> screen;
    // Presses from the shown screen up to the dialog; the dialog, or none when it never showed.
    std::function<QDialog*(QWidget* page)> reach;
    // What our code draws on a dialog of the system's; empty for our own dialogs, read whole.
    std::function<QStringList(QDialog*)> read = {};
    // Works both ways: a row marked so must yield no text at all, and any other row must yield
    // some.
    bool wordless = false;      // it shows a picture alone
    // Makes the state to compare with be taken again once the dialog is up, so that only what the
    // cancel does is judged.
    bool writesToReach = false; // reaching it writes (the close a close barcode follows)
};

// The dialog shown of that object name or class, once it shows; none when it never does.
QDialog* wordedDialogShown(const char* name)
{
    // Filled by the poll below. It stays null when ten seconds pass without a match, which the
    // callers take as "never shown".
    QDialog* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            // All widgets of the application are searched, since a dialog need not be a child of
            // the page that opened it.
            for (QWidget* widget : QApplication::allWidgets()) {
                auto* dialog = qobject_cast<QDialog*>(widget);
                // A hidden dialog doesn't count: one that was closed but not yet deleted would
                // otherwise be taken for the new one.
                if (dialog && dialog->isVisible()
                    && (dialog->objectName() == QLatin1String(name) || dialog->inherits(name))) {
                    // Two ways to match: our dialogs go by object name, as "confirmDialog", and
                    // the system's by class, as "QFileDialog", where `inherits` accepts a subclass
                    // too.
                    found = dialog;
                }
            }
            return found != nullptr;
        },
        10000);
    return found;
}

// Clicks the button of that name under `root` once it shows enabled; false when it never does.
bool wordedPress(QWidget* root, const char* name)
{
    // Looked up anew at each poll, because a page that fills from a reply may create the button,
    // or enable it, long after the page itself shows.
    QAbstractButton* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            // Several buttons may bear one name, such as the edit button of each machine listed.
            // The first that is visible and enabled is taken.
            for (QAbstractButton* button : root->findChildren<QAbstractButton*>(QLatin1String(name))) {
                if (button->isVisible() && button->isEnabled()) {
                    found = button;
                    return true;
                }
            }
            return false;
        },
        10000);
    if (found) {
        // The click has to return while its dialog is still open, since the callers look for the
        // dialog only afterwards. A dialog run in a blocking loop would hold the test here.
        found->click();
    }
    return found != nullptr;
}

// Presses the buttons in turn, then waits for the dialog.
std::function<QDialog*(QWidget*)> wordedPresses(std::initializer_list<const char*> buttons, const char* dialog)
{
    // The list is copied because the array behind an initializer list ends with the call, while
    // this function runs much later. Only the pointers are copied, so the names must be string
    // literals or live as long as the row.
    return [presses = QList<const char*>(buttons), dialog](QWidget* page) -> QDialog* {
        for (const char* button : presses) {
            if (!wordedPress(page, button)) {
                // Tells which press of the chain failed; the row itself is then reported just as
                // never shown.
                qWarning("no %s showed", button);
                return nullptr;
            }
        }
        // Reached only when each press found its button, so a null from here means that the dialog
        // itself didn't come.
        return wordedDialogShown(dialog);
    };
}

// The work-order detail's process cards, opened once the order is read.
void wordedOpenProcessCards(QWidget* page)
{
    (void)QTest::qWaitFor([&] { return !page->findChildren<JobDetailProcessCard*>().isEmpty(); }, 10000);
    // A card that is already open is left alone, since `toggle` would close it and hide the
    // buttons the next press needs. With no card after ten seconds nothing is opened, and that
    // press then runs out of time.
    for (JobDetailProcessCard* card : page->findChildren<JobDetailProcessCard*>()) {
        if (card->isVisible() && !card->isOpen()) {
            card->toggle();
        }
    }
}

long long wordedFaultId(devserver::DevState& state, const std::function<bool(const devserver::Json&)>& wanted)
{
    // Held while `wanted` runs, so the predicate should do no more than look at the fault it is
    // given.
    const std::lock_guard lock(state.mutex);
    for (const devserver::Json& fault : state.machineFaults) {
        if (wanted(fault)) {
            return fault.value("id", 0LL);
        }
    }
    return 0;
}

// Asks with the administrator's cookie but in the language of the screen's session, so the payload
// fits the language under test whoever works the screen.
ProductionPayload wordedProduction(const WordedDialogContext& c, const char* controlNo)
{
    // Waits for the reply, so the page is built from a finished payload.
    return awaitTask(ProductionApi(c.reader.cookie, c.s.language).lookup(QLatin1String(controlNo)));
}

// The first stage with an active run. Without one it answers 1, so that the run screen is still
// built and the row fails at its press, with a report, if the button isn't there.
long long wordedRunningStage(const ProductionPayload& payload)
{
    for (const ProductionStageInfo& stage : payload.stages) {
        if (stage.activeRun) {
            return stage.stageNo;
        }
    }
    return 1;
}

// The payload is read as the administrator, but the page gets an API with the cookie of `s`, so
// what is pressed on it is sent as the row's own user.
QWidget* wordedRunScreen(const WordedDialogContext& c, const char* controlNo)
{
    const ProductionPayload payload = wordedProduction(c, controlNo);
    return new ProductionRunPage(ProductionApi(c.s.cookie, c.s.language), payload, wordedRunningStage(payload),
                                 kProductionHomeRoute, c.s);
}

// `sample` chooses between the two set-up screens. Both take the same payload, read as the
// administrator, and work with the API of `s`.
QWidget* wordedSetupScreen(const WordedDialogContext& c, const char* controlNo, bool sample)
{
    const SetupApi api(c.s.cookie, c.s.language);
    const SetupPayload payload = awaitTask(SetupApi(c.reader.cookie, c.s.language).lookup(QLatin1String(controlNo)));
    if (sample) {
        return new SetupSamplePage(api, payload, std::nullopt, kSetupHomeRoute, c.s);
    }
    return new SetupStagePage(api, payload, std::nullopt, kSetupHomeRoute, c.s);
}

// Our words on the system's file dialog: its title and the label of its filter.
QStringList wordedFileDialogWords(QDialog* dialog)
{
    // Any other kind of dialog gives an empty list, which the caller reports, as no row that reads
    // this way is marked wordless.
    auto* files = qobject_cast<QFileDialog*>(dialog);
    // The file names and the dialog's own buttons are left out, since they come from the system
    // and would be judged as our words. An "Images (*.png)" filter, for one, is read whole,
    // pattern included.
    return files ? QStringList{files->windowTitle()} + files->nameFilters() : QStringList();
}

// Our words on the system's print dialog: the name it proposes for a file printed to, the job's
// (without its ".pdf", which would hide a key).
QStringList wordedPrintDialogWords(QDialog* dialog)
{
    // `completeBaseName` drops the last suffix only: "label.a.pdf" gives "label.a". Without the
    // field the list holds one empty string, which the caller removes, so the row counts as
    // showing no text.
    auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    return {fileName ? QFileInfo(fileName->text()).completeBaseName() : QString()};
}

// Built once and shared by the languages. The rows keep no session or state of their own; these
// come in through the context at each call, so a new row must not capture them.
const QList<WordedDialogRow>& wordedDialogRows()
{
    static const QList<WordedDialogRow> rows{
        {"admin/employee_qr_dialog.cpp showEmployeeQrDialog",
         "系統管理 → 人員 → an employee with a login badge → 查看登入QR", "module_admin", nullptr,
         [](const WordedDialogContext& c) {
             // Stays 0 when no employee has a badge.
             long long id = 0;
             {
                 // The inner block ends the lock before the page is built, so the page's requests
                 // don't have to wait for a mutex held here.
                 const std::lock_guard lock(c.state.mutex);
                 for (const devserver::DevEmployee& employee : c.state.employees) {
                     // The test for 0 keeps the first match; later employees with a badge don't
                     // replace it.
                     if (!employee.qrToken.empty() && id == 0) {
                         id = employee.id;
                     }
                 }
             }
             return new EmployeeEditPage(c.s, id);
         },
         wordedPresses({"view_login_qrButton"}, "employeeQrDialog")},
        {"admin/machine_dialogs.cpp showAddMachineDialog", "系統管理 → 機台 → 新增機台", "module_admin", nullptr,
         [](const WordedDialogContext& c) { return new AdminMachinesPage(c.s); },
         wordedPresses({"addMachineButton"}, "addMachineDialog")},
        {"admin/machine_dialogs.cpp showEditMachineDialog", "系統管理 → 機台 → a machine's 編輯", "module_admin",
         nullptr, [](const WordedDialogContext& c) { return new AdminMachinesPage(c.s); },
         wordedPresses({"editMachineButton"}, "editMachineDialog")},
        {"admin/machine_qr_dialog.cpp showMachineQrDialog", "系統管理 → 機台QR → a machine's 查看", "module_admin",
         nullptr, [](const WordedDialogContext& c) { return new AdminMachineQrPage(c.s); },
         wordedPresses({"viewMachineQrButton"}, "machineQrDialog")},
        {"exception/complete_ask_ng_dialog.cpp showCompleteAskNgDialog",
         "生產管理 → JC20261105-033 → its running stage's run → 完成生產", "module_production", nullptr,
         [](const WordedDialogContext& c) { return wordedRunScreen(c, "JC20261105-033"); },
         wordedPresses({"completeButton"}, "completeAskNgDialog")},
        {"exception/ng_count_dialog.cpp showNgCountDialog",
         "現場線下製程 → JC20261110-032 (a discharge batch running) → 完成 → 有 NG", "job_qr_work", nullptr,
         [](const WordedDialogContext& c) {
             return new OfflineWorkPage(QStringLiteral("JC20261110-032"), c.s, ProcessWorkScope::area2Offline);
         },
         [](QWidget* page) -> QDialog* {
             // Two dialogs in a row: finishing opens the question about NG, and its answer opens
             // the count dialog this row is for.
             if (!wordedPress(page, "finishButton")) {
                 return nullptr;
             }
             QDialog* ask = wordedDialogShown("completeAskNgDialog");
             // The second button is sought under the question and not under the page, so a button
             // of the same name elsewhere can't be pressed.
             return ask && wordedPress(ask, "hasNgButton") ? wordedDialogShown("ngCountDialog") : nullptr;
         }},
        {"field_work/field_work_page_actions.cpp FieldWorkPage::_resumeFromFault",
         "現場工作 → scan TOVRAMACHINE1:LATHE_5_2_1 (repaired, awaiting its resume) → 恢復生產", "field_work", nullptr,
         [](const WordedDialogContext& c) { return new FieldWorkPage(c.s); },
         [](QWidget* page) -> QDialog* {
             // The scan is handed to the page through its probe, as no scanner is there. The cast
             // holds because this row's `screen` builds a `FieldWorkPage`.
             FieldWorkPageProbe::scan(static_cast<FieldWorkPage*>(page), QStringLiteral("TOVRAMACHINE1:LATHE_5_2_1"));
             return wordedPresses({"resumeFromFault"}, "confirmDialog")(page);
         }},
        {"jobs/close_barcode_dialog.cpp showCloseBarcodeDialog",
         "ERP → 製令 JC20261005-021 → 強制結案 → confirmed (the close is sent) → its close barcode",
         "module_erp",
         nullptr,
         [](const WordedDialogContext& c) { return new JobDetailPage(QStringLiteral("JC20261005-021"), c.s); },
         [](QWidget* page) -> QDialog* {
             // Confirming this question sends the close, which is why the row sets
             // `writesToReach`. The order it closes is used by no other row, so the rows after it
             // find theirs unchanged.
             QDialog* question = wordedPresses({"forceCloseButton"}, "confirmDialog")(page);
             return question && wordedPress(question, "confirmButton") ? wordedDialogShown("closeBarcodeDialog")
                                                                       : nullptr;
         },
         {},
         false,
         true},
        {"jobs/edit_batch_dialog.cpp showEditBatchDialog", "ERP → 製令 JC20261020-001 → a process → a batch's 修改",
         "module_erp", nullptr,
         [](const WordedDialogContext& c) { return new JobDetailPage(QStringLiteral("JC20261020-001"), c.s); },
         [](QWidget* page) {
             // The batch buttons lie inside the cards, and `wordedPress` takes visible buttons
             // only, so the cards are opened first.
             wordedOpenProcessCards(page);
             return wordedPresses({"editBatchButton"}, "editBatchDialog")(page);
         }},
        {"jobs/job_detail_page_close_actions.cpp JobDetailPage::_undoForceCloseJob",
         "ERP → 製令 JC20261001-003 (closed by force) → 撤銷強制結案", "module_erp", nullptr,
         [](const WordedDialogContext& c) { return new JobDetailPage(QStringLiteral("JC20261001-003"), c.s); },
         wordedPresses({"undoForceCloseButton"}, "confirmDialog")},
        {"jobs/job_detail_page_close_actions.cpp JobDetailPage::_completeMaterialQty",
         "ERP → 製令 JC20261022-014 → its material step → a quantity typed → 確認", "module_erp", nullptr,
         [](const WordedDialogContext& c) { return new JobDetailPage(QStringLiteral("JC20261022-014"), c.s); },
         [](QWidget* page) -> QDialog* {
             wordedOpenProcessCards(page);
             QLineEdit* field = nullptr;
             (void)QTest::qWaitFor(
                 [&] {
                     // Polled like the buttons: the field may exist before its card has finished
                     // opening.
                     field = page->findChild<QLineEdit*>(QStringLiteral("materialQtyField"));
                     return field && field->isVisible() && field->isEnabled();
                 },
                 10000);
             if (!field) {
                 return nullptr;
             }
             // Typed before the press. `wordedPress` then waits for the confirm button to be
             // enabled, which covers a page that enables it only for a filled field.
             field->setText(QStringLiteral("10"));
             return wordedPresses({"materialConfirmButton"}, "confirmDialog")(page);
         }},
        {"jobs/job_structure_dialog.cpp showJobStructureDialog", "ERP → 製令 JC20261020-001 → 修改製令內容",
         "module_erp", nullptr,
         [](const WordedDialogContext& c) { return new JobDetailPage(QStringLiteral("JC20261020-001"), c.s); },
         wordedPresses({"editJobContentButton"}, "jobStructureDialog")},
        {"machine_fault/machine_fault_confirm.cpp confirmMachineFaultStart",
         "生產管理 → JC20261105-033 → its running stage's run → 機台故障", "module_production", nullptr,
         [](const WordedDialogContext& c) { return wordedRunScreen(c, "JC20261105-033"); },
         wordedPresses({"reportFaultButton"}, "confirmDialog")},
        {"machine_fault/machine_fault_detail_page.cpp MachineFaultDetailPage::_exportExcel",
         "機台故障 → an active fault (its repair not completed) → 匯出", "module_machine_fault", nullptr,
         [](const WordedDialogContext& c) {
             return new MachineFaultDetailPage(c.s, wordedFaultId(c.state, [](const devserver::Json& fault) {
                                                   return fault.value("status", std::string()) == "active";
                                               }));
         },
         wordedPresses({"exportButton"}, "confirmDialog")},
        {"outsource/outsource_item_edit_dialog.cpp askOutsourceItemEdit",
         "委外製程單 → a pending group → its editor → an item's 編輯", "outsource_order", nullptr,
         [](const WordedDialogContext& c) {
             // Read with the screen's own session, unlike the lookups of the other rows. The
             // editor gets the items, the vendors and the user's name from this one reply.
             const OutsourceOrderListResult listed = awaitTask(OutsourceOrderApi(c.s.cookie).load());
             return new OutsourceOrderEditorPage(OutsourceOrderApi(c.s.cookie), listed.items, listed.vendors,
                                                 listed.currentUserName);
         },
         wordedPresses({"editItemButton"}, "itemEditDialog")},
        {"platform/file_dialogs.cpp runDialog", "ERP → 拍照建立製令 → 上傳圖片 (the system's open dialog)",
         "module_erp", nullptr, [](const WordedDialogContext& c) { return new PhotoJobPage(c.s); },
         wordedPresses({"uploadImageButton"}, "QFileDialog"), wordedFileDialogWords},
        {"platform/print_dialog_printer.cpp PrintDialogPrinter::print",
         "系統管理 → 機台QR → a machine's 列印 (the system's print dialog)", "module_admin", nullptr,
         [](const WordedDialogContext& c) { return new AdminMachineQrPage(c.s); },
         wordedPresses({"printMachineQrButton"}, "QPrintDialog"), wordedPrintDialogWords},
        {"production/production_abnormal_correction_dialog.cpp showProductionAbnormalCorrectionDialog",
         "生產異常紀錄 → a resumed pause → 修改", "production_abnormal_history", canManageProductionAbnormal,
         [](const WordedDialogContext& c) {
             const ProductionApi api(c.s.cookie, c.s.language);
             // Read as the administrator and without a filter, just to find an id; the page itself
             // works with `api`, the session of `s`.
             const Json history = awaitTask(ProductionApi(c.reader.cookie, c.s.language).abnormalHistory({}));
             long long id = 0;
             for (const Json& item : history.at("items")) {
                 // Keeps the first resumed pause. An id of 0 is left when there is none, and the
                 // row then fails at its press.
                 if (id == 0 && item.value("status", std::string()) == "resumed") {
                     id = item.value("abnormal_id", 0LL);
                 }
             }
             return new ProductionAbnormalDetailPage(c.s, api, id);
         },
         wordedPresses({"editButton"}, "abnormalCorrectionDialog")},
        {"production/production_abnormal_dialogs.cpp showProductionAbnormalReasonDialog",
         "生產管理 → JC20261105-033 → its running stage's run → 異常暫停", "module_production", nullptr,
         [](const WordedDialogContext& c) { return wordedRunScreen(c, "JC20261105-033"); },
         wordedPresses({"abnormalPauseButton"}, "abnormalReasonDialog")},
        {"production/production_abnormal_dialogs.cpp showProductionAbnormalResumeDialog",
         "生產管理 → JC20261215-061 (stopped by an abnormal pause) → its run → 結束異常並繼續", "module_production",
         nullptr, [](const WordedDialogContext& c) { return wordedRunScreen(c, "JC20261215-061"); },
         wordedPresses({"abnormalResumeButton"}, "abnormalResumeDialog")},
        {"production/production_ng_quantity_dialog.cpp askProductionNgQuantity",
         "生產管理 → JC20261215-061 → NG → a recorded entry tapped", "module_production", nullptr,
         [](const WordedDialogContext& c) {
             return new ProductionNgPage(ProductionApi(c.s.cookie, c.s.language),
                                         wordedProduction(c, "JC20261215-061"));
         },
         [](QWidget* page) -> QDialog* {
             QWidget* row = nullptr;
             (void)QTest::qWaitFor(
                 [&] {
                     // The recorded entry is a plain widget and no button, so `wordedPress` can't
                     // find it and the wait is written out here.
                     row = page->findChild<QWidget*>(QStringLiteral("ngRecordRow"));
                     return row && row->isVisible();
                 },
                 10000);
             if (!row) {
                 return nullptr;
             }
             // A real mouse click at the middle of the row, since a plain widget has no `click()`.
             QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
             return wordedDialogShown("ngQuantityDialog");
         }},
        {"production/production_qty_edit_page.cpp ProductionQtyEditPage::_save",
         "生產管理 → JC20261102-021 → a finished run's 修改數量 → a reason typed → 儲存", "module_production", nullptr,
         [](const WordedDialogContext& c) -> QWidget* {
             const ProductionPayload payload = wordedProduction(c, "JC20261102-021");
             for (const ProductionStageInfo& stage : payload.stages) {
                 // Takes the first stage that has a finished run, and that stage's first such run.
                 if (!stage.completedRuns.empty()) {
                     return new ProductionQtyEditPage(ProductionApi(c.s.cookie, c.s.language), payload,
                                                      stage.completedRuns.front());
                 }
             }
             // An empty page stands in when no run is finished. It has no reason field, so `reach`
             // gives null and the site is reported as never shown, where a null page would go on
             // to the navigator.
             return new QWidget;
         },
         [](QWidget* page) -> QDialog* {
             // Looked for once, without a wait: the page is expected to have this field from its
             // construction on.
             auto* reason = page->findChild<QPlainTextEdit*>(QStringLiteral("reasonField"));
             if (!reason) {
                 return nullptr;
             }
             // Latin letters on purpose matter here: if the dialog repeats the reason, it adds no
             // Chinese word to what is judged.
             reason->setPlainText(QStringLiteral("recount"));
             return wordedPresses({"saveButton"}, "confirmDialog")(page);
         }},
        {"setup/piece_time_dialog.cpp askPieceTime", "架機 → JC20261105-032 → its set-up stage's ✎ (piece time)",
         "module_setup", nullptr,
         [](const WordedDialogContext& c) { return wordedSetupScreen(c, "JC20261105-032", false); },
         wordedPresses({"editPieceButton"}, "pieceTimeDialog")},
        {"setup/setup_machine_dropdown.cpp SetupMachineDropdown::_openList",
         "架機 → JC20261106-018 (waiting in sample mode) → its machine field", "module_setup", nullptr,
         [](const WordedDialogContext& c) { return wordedSetupScreen(c, "JC20261106-018", true); },
         wordedPresses({"machineField"}, "machineList")},
        {"toolkit/date_picker.cpp pick", "機台故障 → 故障時間 → 自訂 (its first day)", "module_machine_fault", nullptr,
         [](const WordedDialogContext& c) { return new MachineFaultTimePage(c.s); },
         wordedPresses({"customChip"}, "datePickerDialog")},
        {"toolkit/date_range_picker.cpp pick", "生產異常紀錄 → its filter → 日期區間", "production_abnormal_history",
         nullptr, [](const WordedDialogContext& c) { return new ProductionAbnormalHistoryPage(c.s); },
         [](QWidget* page) -> QDialog* {
             auto* range = page->findChild<QAbstractButton*>(QStringLiteral("rangeButton"));
             // The filter is unfolded only when the range button exists but is hidden; pressing
             // the toggle with the filter open could fold it away. If the button doesn't exist
             // yet, the press below waits for it.
             if (range && !range->isVisible() && !wordedPress(page, "filterToggle")) {
                 return nullptr;
             }
             return wordedPresses({"rangeButton"}, "dateRangePickerDialog")(page);
         }},
        {"toolkit/photo_zoom_dialog.cpp showPhotoZoomDialog",
         "機台故障 → a fault with photos → a photo tapped",
         "module_machine_fault",
         nullptr,
         [](const WordedDialogContext& c) {
             return new MachineFaultDetailPage(c.s, wordedFaultId(c.state, [](const devserver::Json& fault) {
                                                   // `contains` has to come first: on a const JSON
                                                   // object, `[]` with a key that isn't there is
                                                   // undefined behaviour.
                                                   return fault.contains("photos") && !fault["photos"].empty();
                                               }));
         },
         [](QWidget* page) -> QDialog* {
             // Tapped until the photo, once fetched, opens: a tap before that opens nothing.
             QDialog* zoom = nullptr;
             (void)QTest::qWaitFor(
                 [&] {
                     // Checked before each tap, so that no further tap is sent once the photo is
                     // open. The search runs under the page, so the zoom dialog must be its child.
                     for (QDialog* dialog : page->findChildren<QDialog*>(QStringLiteral("photoZoomDialog"))) {
                         if (dialog->isVisible()) {
                             zoom = dialog;
                             return true;
                         }
                     }
                     for (QWidget* slot : page->findChildren<QWidget*>(QStringLiteral("photoSlot"))) {
                         if (slot->isVisible()) {
                             QTest::mouseClick(slot, Qt::LeftButton, {}, slot->rect().center());
                             // One tap a poll, on the first visible photo; the next round looks
                             // whether it opened anything.
                             break;
                         }
                     }
                     return false;
                 },
                 10000);
             return zoom;
         },
         {},
         true},
    };
    return rows;
}

// The dialogs shown now.
QList<QDialog*> wordedOpenDialogs()
{
    // Gathered into a list of its own, so that callers can close the dialogs while they go through
    // it. It holds the system's dialogs as well as ours.
    QList<QDialog*> open;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) {
            open.append(dialog);
        }
    }
    return open;
}

// The stand-in's state whole, as far as a write of the client could change it: equal before and
// after means nothing was written.
std::string wordedStateOf(devserver::DevState& state)
{
    // Held until the whole text is built, so that all parts are of the same moment.
    const std::lock_guard lock(state.mutex);
    std::string whole;
    // These parts are dumped whole, so a change anywhere inside them shows. A part of the state
    // that the client learns to write has to be added here, or its writes go unnoticed.
    for (const devserver::Json* part :
         {&state.adminMachines, &state.jobs, &state.machineWork, &state.flaggedRuns, &state.ngOptions,
          &state.machineFaults, &state.packagingGuides, &state.outsourcePending, &state.outsourceOrders}) {
        whole += part->dump() + '\n';
    }
    // Of an employee only the code, the badge and the three flags count. A deactivated one, for
    // example, loses " active" from his line, and the texts differ.
    for (const devserver::DevEmployee& employee : state.employees) {
        whole += employee.code + ' ' + employee.qrToken + (employee.active ? " active" : "")
            + (employee.deleted ? " deleted" : "") + (employee.qrRevoked ? " revoked" : "") + '\n';
    }
    // The control numbers alone show a close or its undoing, as one adds an entry and the other
    // takes it away.
    for (const auto& [controlNo, closure] : state.forceClosures) {
        whole += controlNo + ' ';
    }
    // Photos are compared by their number, not their content. The two next-id counters are
    // included, so a step of either shows even where the lists come out equal.
    whole += std::to_string(state.faultPhotos.size()) + ' ' + std::to_string(state.packagingPhotos.size()) + ' '
        + std::to_string(state.nextFaultId) + ' ' + std::to_string(state.nextAbnormalId);
    return whole;
}

// Each row of the language: its dialog reached by the language's own user where his home and
// rights reach it, else by the administrator whose account is in that language; read, judged, then
// cancelled. The overdue reminder comes over the home, as after a sign-in.
void everyPlainDialogWordedIn(const QString& language, const char* account, const char* password)
{
    // Declared first so that it outlives the sessions and the references into its state below.
    StandInScene scene(QSize(1280, 900));
    QVERIFY(QTest::qWaitForWindowExposed(&scene.navigator));
    setAppNavigator(&scene.navigator);
    {
        devserver::DevState& state = scene.standIn.state();
        const std::lock_guard lock(state.mutex);
        // Done before the sign-ins below, so that the administrator's session is made with his
        // language already set.
        setAdministratorLanguage(state, language.toStdString());
        // Has to be set before `AppText::load` below, which is required to fail.
        state.textsFail = true;
    }
    Session own = standInSession(account, password);
    QVERIFY(!own.cookie.isEmpty());
    own.language = language;
    // In the zh-TW round the account is the administrator himself, so his session is copied and no
    // second sign-in is made.
    Session admin = QLatin1String(account) == QLatin1String("A001") ? own : standInSession("A001", "admin123");
    QVERIFY(!admin.cookie.isEmpty());
    admin.language = language;
    // The system's dialogs and pickers as the application has them.
    FileDialogs::install(nullptr);
    DatePicker::install(nullptr);
    DateRangePicker::install(nullptr);
    PdfPrinter::install(std::make_unique<PrintDialogPrinter>());
    // The load must fail here. Were it to succeed, the dialogs would show the server's texts, and
    // the test would say nothing about the client's own.
    QVERIFY(!awaitTask(AppText::load(language, HomePage::textKeys())));
    // The language has to change even though its texts couldn't be loaded; otherwise the dialogs
    // would be judged in the wrong one.
    QCOMPARE(AppText::currentLanguage(), language);
    const ShownWordsJudge words(language, shownTextsServersData(scene.standIn.state()));
    // The cards his home shows, matched below against each row's `card` to decide who works it.
    const QSet<QString> ownCards = shownTextsCardsOf(own);
    // Collected and not asserted one by one, so that a single bad dialog doesn't keep the later
    // ones from being read.
    QStringList offences;
    QStringList reached;

    // The reminder: no button opens it.
    {
        // The same choice as for the rows: the language's own user if he has the right to the
        // reminder, else the administrator.
        const bool reminded = own.can(QStringLiteral("production_overdue_reminder"));
        const Session& s = reminded ? own : admin;
        const QString where = QStringLiteral("production/production_reminder_dialog.cpp showProductionReminderDialog");
        // Taken before the reminder is shown, so that a write made by showing it counts as well as
        // one made by dismissing it.
        const std::string before = wordedStateOf(scene.standIn.state());
        const QStringList texts = shownTextsOfTheReminder(scene.navigator, s);
        if (texts.isEmpty()) {
            offences << where + QStringLiteral(": never shown");
        }
        (void)ShiftRound::settle();
        if (wordedStateOf(scene.standIn.state()) != before) {
            offences << where + QStringLiteral(": something was written");
        }
        offences << words.offencesIn(where, texts);
        reached << QStringLiteral("%1 [%2, %3]: the overdue reminder over the home after the sign-in, dismissed")
                       .arg(where, language, s.employeeCode);
    }
    for (const WordedDialogRow& row : wordedDialogRows()) {
        // Both conditions must hold. A row whose card is on his home but whose right he lacks goes
        // to the administrator, who is signed in for this.
        const bool byOwn = ownCards.contains(QLatin1String(row.card)) && (!row.right || row.right(own));
        const Session& s = byOwn ? own : admin;
        const WordedDialogContext context{s, admin, scene.standIn.state()};
        const QString where = QLatin1String(row.site);
        // Taken before the page is even built, so that a write made while it loads, or on the way
        // to the dialog, is caught too. It isn't const because a row that writes on its way
        // replaces it below.
        std::string before = wordedStateOf(scene.standIn.state());
        QWidget* page = row.screen(context);
        scene.navigator.pushDetached(page);
        QDialog* dialog = row.reach(page);
        if (!dialog) {
            offences << where + QStringLiteral(": never shown");
        } else {
            reached << QStringLiteral("%1 [%2, %3]: %4").arg(where, language, s.employeeCode, QLatin1String(row.path));
            // The title is added only for our own dialogs, since `<<` binds tighter than the
            // conditional; a row's `read` supplies its own list complete.
            QStringList texts = row.read ? row.read(dialog) : shownTextsOf(dialog) << dialog->windowTitle();
            // An empty title or field would otherwise count as a text: the photo's dialog would
            // seem to have words, and a dialog without any would pass.
            texts.removeAll(QString());
            if (row.read) {
                reached.last() += QStringLiteral(" (our words on it: %1)").arg(texts.join(QStringLiteral(" | ")));
            }
            // The two sides differ in both wrong cases: no text where some is expected, and some
            // text on a row marked wordless.
            if (texts.isEmpty() != row.wordless) {
                offences << where + QStringLiteral(": shows no text of ours");
            }
            offences << words.offencesIn(where, texts);
            // Cancelled, and whatever its cancel leads to: nothing is written, nor was on the way
            // unless the row says so.
            (void)ShiftRound::settle();
            // Comes after the settling, so that the close sent on the way is already in the new
            // state to compare with and isn't blamed on the cancel.
            if (row.writesToReach) {
                before = wordedStateOf(scene.standIn.state());
            }
            // Cancelling may bring up a further dialog, so the open ones are rejected again after
            // each settling. Four rounds bound it, so that a dialog that keeps coming back can't
            // hold the test for ever.
            for (int round = 0; round < 4 && !wordedOpenDialogs().isEmpty(); ++round) {
                for (QDialog* open : wordedOpenDialogs()) {
                    open->reject();
                }
                (void)ShiftRound::settle();
            }
            // Compared after the last settling, so that a request sent by the cancel has had its
            // time to arrive.
            if (wordedStateOf(scene.standIn.state()) != before) {
                offences << where + QStringLiteral(": something was written");
            }
        }
        // Also reached when the row's dialog never showed: a question left open on the way would
        // otherwise be found by the next row, as dialogs are sought among all widgets.
        for (QDialog* open : wordedOpenDialogs()) {
            open->reject();
        }
        // Back to the first page before the next row. The settling after it lets what this row
        // still has under way end before the next row takes its state to compare with.
        scene.navigator.popUntil([](const Navigator::RouteInfo& route) { return route.isFirst; });
        (void)ShiftRound::settle();
    }
    // Both are global, and the navigator ends with `scene`, so they are cleared before the scene
    // goes.
    PdfPrinter::install(nullptr);
    setAppNavigator(nullptr);
    for (const QString& line : std::as_const(reached)) {
        qInfo("reached %s", qPrintable(line));
    }
    // Two texts of one dialog can give the same message, and each is to count once in the total
    // below.
    offences.removeDuplicates();
    for (const QString& offence : std::as_const(offences)) {
        qWarning("%s [%s]", qPrintable(offence), qPrintable(language));
    }
    // Kept for the end because the macro returns at once when it fails, which would skip the
    // clearing and the report above. It names the first offence only; the warnings have them all.
    QVERIFY2(
        offences.isEmpty(),
        qPrintable(QStringLiteral("%1 in %2, the first: %3").arg(offences.size()).arg(language, offences.value(0))));
}

} // namespace

class PlainDialogsWordedEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    // Qt pairs this with the test by the `_data` ending and runs that test once for each row here.
    // The column names must be the variable names that `QFETCH` uses.
    void noKeyOrChineseWordInAnyPlainDialog_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("account"); // the language's own user
        QTest::addColumn<QByteArray>("password");
        QTest::newRow("zh-TW, A001") << QStringLiteral("zh-TW") << QByteArray("A001") << QByteArray("admin123");
        QTest::newRow("id, T001") << QStringLiteral("id") << QByteArray("T001") << QByteArray("tech123");
        QTest::newRow("vi, W001") << QStringLiteral("vi") << QByteArray("W001") << QByteArray("worker123");
    }
    void noKeyOrChineseWordInAnyPlainDialog()
    {
        QFETCH(QString, language);
        QFETCH(QByteArray, account);
        QFETCH(QByteArray, password);
        // The byte arrays live in this function, so the pointers stay valid throughout the call. A
        // failed check in there returns only from that function, so anything added after this line
        // would still run.
        everyPlainDialogWordedIn(language, account.constData(), password.constData());
    }

    // Each plain dialog site has its row, and each row names one: the reminder's is read above.
    void everyPlainSiteHasARow()
    {
        // Entered by hand, because the reminder has no row in the table: no press opens it.
        QStringList rowed{QStringLiteral("production/production_reminder_dialog.cpp showProductionReminderDialog")};
        for (const WordedDialogRow& row : wordedDialogRows()) {
            rowed << QLatin1String(row.site);
        }
        // The first direction: a site added to the list without a row here fails, and the message
        // is its name.
        for (std::string_view site : kPlainDialogSites) {
            // The length is passed along because a string view needn't end in a null character.
            const QString name = QString::fromLatin1(site.data(), qsizetype(site.size()));
            QVERIFY2(rowed.contains(name), qPrintable(name));
        }
        // The other direction: a row whose site was renamed or taken off the list fails, so the
        // table can't keep rows for dialogs that the list no longer has.
        for (const QString& name : std::as_const(rowed)) {
            QVERIFY2(std::find(kPlainDialogSites.begin(), kPlainDialogSites.end(), name.toStdString())
                         != kPlainDialogSites.end(),
                     qPrintable(name));
        }
    }
};

TOVRA_TEST(PlainDialogsWordedEndToEndTest)
#include "written_words_of_plain_dialogs_e2e_test.moc"
