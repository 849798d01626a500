#include "e2e/destroying_questions.h"

#include "core/auth/machine_fault_rights.h"
#include "core/auth/production_abnormal_rights.h"
#include "core/exception/exception_api.h"
#include "core/field_work/process_work_scope.h"
#include "ui/admin/admin_machines_page.h"
#include "ui/admin/admin_occupancy_clear_page.h"
#include "ui/admin/employee_edit_page.h"
#include "ui/exception/exception_detail_page.h"
#include "ui/exception/exception_list_page.h"
#include "ui/field_work/offline_work_page.h"
#include "ui/jobs/job_detail_page.h"
#include "ui/jobs/job_detail_process_card.h"
#include "ui/jobs/records_list_page.h"
#include "ui/machine_fault/machine_fault_detail_page.h"
#include "ui/outsource/outsource_order_page.h"
#include "ui/production/production_abnormal_history_page.h"

#include <QCheckBox>
#include <QTest>

#include <algorithm>
#include <mutex>

namespace {

// A page may hold several buttons of one name, some of them hidden or disabled, so the first that
// is both visible and enabled is taken. Null stands for "not ready yet" as well as "no such
// button"; waitForQuestionOpener looks again on either.
QAbstractButton* readyQuestionButton(QWidget* page, const char* name)
{
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>(QLatin1String(name))) {
        if (button->isVisible() && button->isEnabled()) {
            return button;
        }
    }
    return nullptr;
}

// For rows whose button needs nothing opened first. The name is captured as a bare pointer, so it
// must outlive the table; the rows pass string literals, which do.
QuestionOpener questionButton(const char* name)
{
    return [name](QWidget* page) { return readyQuestionButton(page, name); };
}

// The words are looked up at the call, not when the table is built. The table is built once per
// process while each scene clears the loaded texts, so a string stored here would keep the words
// of the first scene.
std::function<QString()> questionText(const char* key)
{
    return [key] { return appText(key); };
}

std::function<bool(const Session&)> questionRight(const char* right)
{
    return [right](const Session& session) { return session.can(QLatin1String(right)); };
}

// The server offers the void of an NG record to administrators and office staff, and the
// deletion of outsourcing orders to administrators.
bool questionOfferedToOffice(const Session& session)
{
    return session.isAdmin() || session.role == QLatin1String("office");
}

bool questionOfferedToAdmin(const Session& session)
{
    return session.isAdmin();
}

// The id is copied out under the state's mutex, held for the whole walk so that the list cannot
// change under the loop. An unknown code gives 0, and the caller builds its page with that id.
long long questionEmployeeId(devserver::DevState& state, const char* code)
{
    const std::lock_guard lock(state.mutex);
    for (const devserver::DevEmployee& employee : state.employees) {
        if (employee.code == code) {
            return employee.id;
        }
    }
    return 0;
}

// The first fault whose record is in the state asked.
long long questionFaultId(devserver::DevState& state, const std::function<bool(const devserver::Json&)>& wanted)
{
    // The predicate runs while the mutex is held, so it must read the record it is given and not
    // lock the state itself.
    const std::lock_guard lock(state.mutex);
    for (const devserver::Json& fault : state.machineFaults) {
        if (wanted(fault)) {
            return fault.value("id", 0LL);
        }
    }
    return 0;
}

// A record without a status counts as not active, so the row for record deletion, which negates
// this, would accept it.
bool questionFaultIsActive(const devserver::Json& fault)
{
    return fault.value("status", std::string()) == "active";
}

} // namespace

// Built at the first call and kept for the life of the process, so references to rows stay valid.
// The rows follow the member order of DestroyingQuestion, and `choose` stays empty where a row
// leaves it out. A row's position is also its number in the data-driven test and in the
// screenshot's file name: a row put in the middle renumbers those after it.
const QList<DestroyingQuestion>& destroyingQuestions()
{
    static const QList<DestroyingQuestion> questions{
        {"work order: force close", "jobs/job_detail_page_close_actions.cpp JobDetailPage::_forceCloseJob",
         [](const Session& s, devserver::DevState&) { return new JobDetailPage(QStringLiteral("JC20261020-001"), s); },
         questionButton("forceCloseButton"), true, "confirmDialog", questionText("dialog_cancel"), "force_close_job",
         questionRight("force_close_job")},
        {"work order: temporary close of a step",
         "jobs/job_detail_page_close_actions.cpp JobDetailPage::_tempCloseProcess",
         [](const Session& s, devserver::DevState&) { return new JobDetailPage(QStringLiteral("JC20261015-007"), s); },
         [](QWidget* page) {
             // The button is looked for among visible ones, so the closed cards are opened first.
             // The opener is called repeatedly while the test waits; without the isOpen check a
             // second call would fold the cards again.
             for (JobDetailProcessCard* card : page->findChildren<JobDetailProcessCard*>()) {
                 if (card->isVisible() && !card->isOpen()) {
                     card->toggle();
                 }
             }
             return readyQuestionButton(page, "tempCloseButton");
         },
         true, "confirmDialog", questionText("dialog_cancel"), "temp_close_process",
         questionRight("temp_close_process")},
        {"off-line work: temporary close", "field_work/offline_work_page_actions.cpp OfflineWorkPage::_tempClose",
         [](const Session& s, devserver::DevState&) {
             return new OfflineWorkPage(QStringLiteral("JC20261110-033"), s, ProcessWorkScope::area1Other);
         },
         questionButton("tempCloseButton"), true, "confirmDialog", questionText("dialog_cancel"), "temp_close_process",
         questionRight("temp_close_process")},
        {"off-line work: force close", "field_work/offline_work_page_actions.cpp OfflineWorkPage::_forceClose",
         [](const Session& s, devserver::DevState&) {
             return new OfflineWorkPage(QStringLiteral("JC20261110-033"), s, ProcessWorkScope::area1Other);
         },
         questionButton("forceCloseButton"), false, "confirmDialog", questionText("dialog_cancel"), "force_close_job",
         questionRight("force_close_job")},
        {"work-order records: deletion", "jobs/listed_job_deletion.cpp deleteListedJob",
         [](const Session& s, devserver::DevState&) {
             return new RecordsListPage(s, QStringLiteral("active"), QStringLiteral("mill"));
         },
         questionButton("deleteJobButton"), true, "confirmDialog", questionText("dialog_cancel"), "delete_job_api",
         questionRight("delete_job")},
        {"NG detail: void", "exception/ng_void_confirmation.cpp confirmNgVoidOf",
         [](const Session& s, devserver::DevState&) {
             return new ExceptionDetailPage(ExceptionApi(s.cookie, s.language), QStringLiteral("production"), 201);
         },
         questionButton("voidButton"), true, "confirmDialog", questionText("dialog_cancel"), "void_ng",
         questionOfferedToOffice},
        {"NG records: void", "exception/ng_void_confirmation.cpp confirmNgVoidOf",
         [](const Session& s, devserver::DevState&) {
             return new ExceptionListPage(ExceptionApi(s.cookie, s.language), QString());
         },
         questionButton("voidButton"), false, "confirmDialog", questionText("dialog_cancel"), "void_ng",
         questionOfferedToOffice},
        {"outsourcing: pending items' deletion",
         "outsource/pending_items_deletion_dialog.cpp choosePendingItemsToDelete",
         [](const Session& s, devserver::DevState&) { return new OutsourceOrderPage(s); },
         questionButton("deletePendingButton"), false, "pendingDeletionDialog", questionText("dialog_cancel"),
         "delete_pending", questionOfferedToAdmin,
         [](QDialog* dialog) { dialog->findChild<QCheckBox*>(QStringLiteral("pendingItemTick"))->click(); }},
        {"outsourcing: opened order's deletion",
         "outsource/outsource_order_page.cpp OutsourceOrderPage::_deleteOpenedOrder",
         [](const Session& s, devserver::DevState&) { return new OutsourceOrderPage(s); },
         questionButton("deleteOrderButton"), false, "confirmDialog", questionText("dialog_cancel"), "delete_history",
         questionOfferedToAdmin},
        {"abnormal history: deletion",
         "production/production_abnormal_history_page.cpp ProductionAbnormalHistoryPage::_deleteRecord",
         [](const Session& s, devserver::DevState&) { return new ProductionAbnormalHistoryPage(s); },
         questionButton("deleteRecordButton"), false, "confirmDialog", questionText("dialog_cancel"), "delete_abnormal",
         canManageProductionAbnormal},
        {"machines: deletion", "admin/admin_machines_page.cpp AdminMachinesPage::_confirmDelete",
         [](const Session& s, devserver::DevState&) { return new AdminMachinesPage(s); },
         questionButton("deleteMachineButton"), true, "confirmDialog", questionText("back_previous"), "delete_machine",
         questionRight("module_admin")},
        {"employee: deactivation", "admin/employee_edit_page.cpp EmployeeEditPage::_toggleActive",
         [](const Session& s, devserver::DevState& state) {
             return new EmployeeEditPage(s, questionEmployeeId(state, "W001"));
         },
         questionButton("deactivate_employeeButton"), true, "confirmDialog", questionText("dialog_cancel"),
         "toggle_active", questionRight("manage_employees")},
        {"employee: deletion", "admin/employee_edit_page.cpp EmployeeEditPage::_delete",
         [](const Session& s, devserver::DevState& state) {
             return new EmployeeEditPage(s, questionEmployeeId(state, "W002"));
         },
         questionButton("delete_employeeButton"), true, "confirmDialog", questionText("dialog_cancel"),
         "delete_employee", questionRight("manage_employees")},
        {"employee: badge re-issue", "admin/employee_edit_page.cpp EmployeeEditPage::_generateQr",
         [](const Session& s, devserver::DevState& state) {
             return new EmployeeEditPage(s, questionEmployeeId(state, "W001"));
         },
         questionButton("regenerate_login_qrButton"), true, "confirmDialog", questionText("dialog_cancel"),
         "generate_qr", questionRight("manage_employees")},
        {"employee: badge revoke", "admin/employee_edit_page.cpp EmployeeEditPage::_revokeQr",
         [](const Session& s, devserver::DevState& state) {
             return new EmployeeEditPage(s, questionEmployeeId(state, "W001"));
         },
         questionButton("revoke_login_qrButton"), true, "confirmDialog", questionText("dialog_cancel"), "revoke_qr",
         questionRight("manage_employees")},
        {"occupancy: clearing", "admin/admin_occupancy_clear_page.cpp AdminOccupancyClearPage::_confirmClear",
         [](const Session& s, devserver::DevState&) { return new AdminOccupancyClearPage(s); },
         [](QWidget* page) -> QAbstractButton* {
             // Selects an entry before looking for the button. One call ticks at most one box that
             // is still unticked, so a later call, such as the one after the cancelled question,
             // adds another entry if there is one.
             for (QCheckBox* tick : page->findChildren<QCheckBox*>(QStringLiteral("occupancyTick"))) {
                 if (tick->isVisible() && tick->isEnabled() && !tick->isChecked()) {
                     tick->click();
                     break;
                 }
             }
             return readyQuestionButton(page, "clearSelectedButton");
         },
         true, "confirmDialog", questionText("dialog_cancel"), "clear_run", questionRight("module_admin")},
        {"fault detail: clearing", "machine_fault/machine_fault_confirm.cpp confirmMachineFaultClear",
         [](const Session& s, devserver::DevState& state) {
             return new MachineFaultDetailPage(s, questionFaultId(state, questionFaultIsActive));
         },
         questionButton("clearButton"), true, "confirmDialog", questionText("dialog_cancel"), "clear",
         canClearMachineFault},
        {"fault detail: record deletion", "machine_fault/machine_fault_confirm.cpp confirmMachineFaultRecordDelete",
         [](const Session& s, devserver::DevState& state) {
             return new MachineFaultDetailPage(
                 s, questionFaultId(state, [](const devserver::Json& fault) { return !questionFaultIsActive(fault); }));
         },
         questionButton("deleteRecordButton"), true, "confirmDialog", questionText("dialog_cancel"), "delete_record",
         canManageMachineFault},
        {"fault detail: photo deletion",
         "machine_fault/machine_fault_detail_page.cpp MachineFaultDetailPage::_deletePhoto",
         [](const Session& s, devserver::DevState& state) {
             // The key is checked first because a const Json must not be subscripted with a key it
             // lacks. A fault whose photo list is empty is passed over too, as it would have no
             // photo to delete.
             return new MachineFaultDetailPage(s, questionFaultId(state, [](const devserver::Json& fault) {
                                                   return fault.contains("photos") && !fault["photos"].empty();
                                               }));
         },
         questionButton("deletePhotoButton"), false, "confirmDialog", questionText("dialog_cancel"), "delete_photo",
         canManageMachineFault},
    };
    return questions;
}

// The opener runs as the wait's condition, again and again for up to ten seconds, so it has to
// bear repeated calls. Events are processed between the tries, which lets the page's replies
// arrive. The wait's own result is dropped because a null `found` already tells of a timeout.
QAbstractButton* waitForQuestionOpener(QWidget* page, const QuestionOpener& opener)
{
    QAbstractButton* found = nullptr;
    (void)QTest::qWaitFor([&] { return (found = opener(page)) != nullptr; }, 10000);
    return found;
}

qsizetype DestroyingQuestionScene::writes(const std::string& write)
{
    // Counted on a copy of the log, so requests recorded meanwhile do not disturb the count.
    const std::vector<devserver::DevRequest> seen = standIn.recordedRequests();
    return std::count_if(seen.begin(), seen.end(), [&](const devserver::DevRequest& request) {
        if (request.method == "GET") {
            return false;
        }
        // Parsed with exceptions off: an empty body or one that is not JSON gives a discarded
        // value, which is no object, and the action test below is skipped instead of throwing.
        const devserver::Json body = devserver::Json::parse(request.body, nullptr, false);
        // The path matches on a part of it, while an action in the body or the query must be
        // equal. The added ampersands give the query's first and last parameters the same borders
        // as the others: "action=clear_run" becomes "&action=clear_run&", which holds
        // "&action=clear_run&" but not "&action=clear&". So the two rows whose writes are "clear"
        // and "clear_run" stay apart there.
        return request.path.find(write) != std::string::npos
            || (body.is_object() && body.value("action", devserver::Json()) == write)
            || ('&' + request.query + '&').find("&action=" + write + '&') != std::string::npos;
    });
}

QString DestroyingQuestionScene::seenRequests()
{
    QStringList lines;
    for (const devserver::DevRequest& request : standIn.recordedRequests()) {
        // Bodies are cut at 160 bytes to keep a failure message readable; reads are listed too,
        // unlike in `writes`.
        lines.append(QString::fromStdString(request.method + ' ' + request.path + ' ' + request.body.substr(0, 160)));
    }
    return lines.join(QLatin1Char('\n'));
}
