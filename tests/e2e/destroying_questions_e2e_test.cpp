// Every question whose answer closes, voids, deletes, deactivates, revokes or clears, asked on
// its own screen against the stand-in: the answer is the theme's red button, cancel reads in the
// user's language and is what Return presses, and Return sends nothing. Pressing the answer
// then sends the write, so that "nothing sent" is looked for where it would show.
#include "core/exception/exception_api.h"
#include "core/field_work/process_work_scope.h"
#include "core/l10n/app_text.h"
#include "core/net/requests_in_flight.h"
#include "support/fake_server.h"
#include "support/server_scene.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"
#include "support_ui/destructive_confirmation.h"
#include "support_ui/dialog_sites.h"
#include "support_ui/screenshot.h"
#include "support_ui/shift_round.h"
#include "support_ui/visible_dialog.h"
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
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/toolkit_locale.h"

#include "dev_server.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

// The press that asks: the button once the screen shows it ready, else none yet. It may open
// what the user opens first (a card, a tick).
using QuestionOpener = std::function<QAbstractButton*(QWidget* page)>;

struct DestroyingQuestion {
    const char* name;
    const char* site; // as support_ui/dialog_sites.h names it
    std::function<QWidget*(const Session&, devserver::DevState&)> screen;
    QuestionOpener opener;
    bool redOpener; // the button that asks is drawn red too
    const char* dialog;
    std::function<QString()> cancelText;
    const char* write;                         // the write its answer sends: its action, or a word of its endpoint
    std::function<void(QDialog*)> choose = {}; // what a confirming user picks in the dialog first
};

QAbstractButton* readyQuestionButton(QWidget* page, const char* name)
{
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>(QLatin1String(name))) {
        if (button->isVisible() && button->isEnabled()) {
            return button;
        }
    }
    return nullptr;
}

QuestionOpener questionButton(const char* name)
{
    return [name](QWidget* page) { return readyQuestionButton(page, name); };
}

std::function<QString()> questionText(const char* key)
{
    return [key] { return appText(key); };
}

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
    const std::lock_guard lock(state.mutex);
    for (const devserver::Json& fault : state.machineFaults) {
        if (wanted(fault)) {
            return fault.value("id", 0LL);
        }
    }
    return 0;
}

bool questionFaultIsActive(const devserver::Json& fault)
{
    return fault.value("status", std::string()) == "active";
}

const QList<DestroyingQuestion>& destroyingQuestions()
{
    static const QList<DestroyingQuestion> questions{
        {"work order: force close", "jobs/job_detail_page_close_actions.cpp JobDetailPage::_forceCloseJob",
         [](const Session& s, devserver::DevState&) { return new JobDetailPage(QStringLiteral("JC20261020-001"), s); },
         questionButton("forceCloseButton"), true, "confirmDialog", questionText("dialog_cancel"), "force_close_job"},
        {"work order: temporary close of a step",
         "jobs/job_detail_page_close_actions.cpp JobDetailPage::_tempCloseProcess",
         [](const Session& s, devserver::DevState&) { return new JobDetailPage(QStringLiteral("JC20261015-007"), s); },
         [](QWidget* page) {
             for (JobDetailProcessCard* card : page->findChildren<JobDetailProcessCard*>()) {
                 if (card->isVisible() && !card->isOpen()) {
                     card->toggle();
                 }
             }
             return readyQuestionButton(page, "tempCloseButton");
         },
         true, "confirmDialog", questionText("dialog_cancel"), "temp_close_process"},
        {"off-line work: temporary close", "field_work/offline_work_page_actions.cpp OfflineWorkPage::_tempClose",
         [](const Session& s, devserver::DevState&) {
             return new OfflineWorkPage(QStringLiteral("JC20261110-033"), s, ProcessWorkScope::area1Other);
         },
         questionButton("tempCloseButton"), true, "confirmDialog", questionText("dialog_cancel"), "temp_close_process"},
        {"off-line work: force close", "field_work/offline_work_page_actions.cpp OfflineWorkPage::_forceClose",
         [](const Session& s, devserver::DevState&) {
             return new OfflineWorkPage(QStringLiteral("JC20261110-033"), s, ProcessWorkScope::area1Other);
         },
         questionButton("forceCloseButton"), false, "confirmDialog", questionText("dialog_cancel"), "force_close_job"},
        {"work-order records: deletion", "jobs/listed_job_deletion.cpp deleteListedJob",
         [](const Session& s, devserver::DevState&) {
             return new RecordsListPage(s, QStringLiteral("active"), QStringLiteral("mill"));
         },
         questionButton("deleteJobButton"), true, "confirmDialog", questionText("dialog_cancel"), "delete_job_api"},
        {"NG detail: void", "exception/ng_void_confirmation.cpp confirmNgVoidOf",
         [](const Session& s, devserver::DevState&) {
             return new ExceptionDetailPage(ExceptionApi(s.cookie, s.language), QStringLiteral("production"), 201);
         },
         questionButton("voidButton"), true, "confirmDialog", questionText("dialog_cancel"), "void_ng"},
        {"NG records: void", "exception/ng_void_confirmation.cpp confirmNgVoidOf",
         [](const Session& s, devserver::DevState&) {
             return new ExceptionListPage(ExceptionApi(s.cookie, s.language), QString());
         },
         questionButton("voidButton"), false, "confirmDialog", questionText("dialog_cancel"), "void_ng"},
        {"outsourcing: pending items' deletion",
         "outsource/pending_items_deletion_dialog.cpp choosePendingItemsToDelete",
         [](const Session& s, devserver::DevState&) { return new OutsourceOrderPage(s); },
         questionButton("deletePendingButton"), false, "pendingDeletionDialog", questionText("dialog_cancel"),
         "delete_pending",
         [](QDialog* dialog) { dialog->findChild<QCheckBox*>(QStringLiteral("pendingItemTick"))->click(); }},
        {"outsourcing: opened order's deletion",
         "outsource/outsource_order_page.cpp OutsourceOrderPage::_deleteOpenedOrder",
         [](const Session& s, devserver::DevState&) { return new OutsourceOrderPage(s); },
         questionButton("deleteOrderButton"), false, "confirmDialog", questionText("dialog_cancel"), "delete_history"},
        {"abnormal history: deletion",
         "production/production_abnormal_history_page.cpp ProductionAbnormalHistoryPage::_deleteRecord",
         [](const Session& s, devserver::DevState&) { return new ProductionAbnormalHistoryPage(s); },
         questionButton("deleteRecordButton"), false, "confirmDialog", questionText("dialog_cancel"),
         "delete_abnormal"},
        {"machines: deletion", "admin/admin_machines_page.cpp AdminMachinesPage::_confirmDelete",
         [](const Session& s, devserver::DevState&) { return new AdminMachinesPage(s); },
         questionButton("deleteMachineButton"), true, "confirmDialog", questionText("back_previous"), "delete_machine"},
        {"employee: deactivation", "admin/employee_edit_page.cpp EmployeeEditPage::_toggleActive",
         [](const Session& s, devserver::DevState& state) {
             return new EmployeeEditPage(s, questionEmployeeId(state, "W001"));
         },
         questionButton("deactivate_employeeButton"), true, "confirmDialog", [] { return toolkitCancelLabel(); },
         "toggle_active"},
        {"employee: deletion", "admin/employee_edit_page.cpp EmployeeEditPage::_delete",
         [](const Session& s, devserver::DevState& state) {
             return new EmployeeEditPage(s, questionEmployeeId(state, "W002"));
         },
         questionButton("delete_employeeButton"), true, "confirmDialog", questionText("dialog_cancel"),
         "delete_employee"},
        {"employee: badge re-issue", "admin/employee_edit_page.cpp EmployeeEditPage::_generateQr",
         [](const Session& s, devserver::DevState& state) {
             return new EmployeeEditPage(s, questionEmployeeId(state, "W001"));
         },
         questionButton("regenerate_login_qrButton"), true, "confirmDialog", questionText("dialog_cancel"),
         "generate_qr"},
        {"employee: badge revoke", "admin/employee_edit_page.cpp EmployeeEditPage::_revokeQr",
         [](const Session& s, devserver::DevState& state) {
             return new EmployeeEditPage(s, questionEmployeeId(state, "W001"));
         },
         questionButton("revoke_login_qrButton"), true, "confirmDialog", questionText("dialog_cancel"), "revoke_qr"},
        {"occupancy: clearing", "admin/admin_occupancy_clear_page.cpp AdminOccupancyClearPage::_confirmClear",
         [](const Session& s, devserver::DevState&) { return new AdminOccupancyClearPage(s); },
         [](QWidget* page) -> QAbstractButton* {
             for (QCheckBox* tick : page->findChildren<QCheckBox*>(QStringLiteral("occupancyTick"))) {
                 if (tick->isVisible() && tick->isEnabled() && !tick->isChecked()) {
                     tick->click();
                     break;
                 }
             }
             return readyQuestionButton(page, "clearSelectedButton");
         },
         true, "confirmDialog", questionText("dialog_cancel"), "clear_run"},
        {"fault detail: clearing", "machine_fault/machine_fault_confirm.cpp confirmMachineFaultClear",
         [](const Session& s, devserver::DevState& state) {
             return new MachineFaultDetailPage(s, questionFaultId(state, questionFaultIsActive));
         },
         questionButton("clearButton"), true, "confirmDialog", questionText("dialog_cancel"), "clear"},
        {"fault detail: record deletion", "machine_fault/machine_fault_confirm.cpp confirmMachineFaultRecordDelete",
         [](const Session& s, devserver::DevState& state) {
             return new MachineFaultDetailPage(
                 s, questionFaultId(state, [](const devserver::Json& fault) { return !questionFaultIsActive(fault); }));
         },
         questionButton("deleteRecordButton"), true, "confirmDialog", questionText("dialog_cancel"), "delete_record"},
        {"fault detail: photo deletion",
         "machine_fault/machine_fault_detail_page.cpp MachineFaultDetailPage::_deletePhoto",
         [](const Session& s, devserver::DevState& state) {
             return new MachineFaultDetailPage(s, questionFaultId(state, [](const devserver::Json& fault) {
                                                   return fault.contains("photos") && !fault["photos"].empty();
                                               }));
         },
         questionButton("deletePhotoButton"), false, "confirmDialog", questionText("dialog_cancel"), "delete_photo"},
    };
    return questions;
}

// The stand-in in this process, keeping every request it answers, with the client pointed at
// it and a themed window the screens are pushed on.
struct DestroyingQuestionScene {
    devserver::DevServer standIn;
    const int port = startRecording(standIn);
    ScopedServerUrl url{QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port))};
    Navigator navigator;

    DestroyingQuestionScene()
    {
        applyTovraTheme(*qApp);
        AppText::clear();
        Navigator::setAnimationsEnabled(false);
        navigator.setRoot(new QWidget);
        navigator.resize(1280, 800);
        navigator.show();
    }
    ~DestroyingQuestionScene()
    {
        navigator.popUntil([](const Navigator::RouteInfo& route) { return route.isFirst; });
        ServerScene::settleRequests();
        closeIdleConnections();
        standIn.stop();
    }

    static int startRecording(devserver::DevServer& server)
    {
        server.recordRequests();
        return server.start(0);
    }

    // The writes the stand-in answered whose action, or endpoint, is `write`. A text load names
    // the keys of the same words, so the action is read where a write names it.
    qsizetype writes(const std::string& write)
    {
        const std::vector<devserver::DevRequest> seen = standIn.recordedRequests();
        return std::count_if(seen.begin(), seen.end(), [&](const devserver::DevRequest& request) {
            if (request.method == "GET") {
                return false;
            }
            const devserver::Json body = devserver::Json::parse(request.body, nullptr, false);
            return request.path.find(write) != std::string::npos
                || (body.is_object() && body.value("action", devserver::Json()) == write)
                || ('&' + request.query + '&').find("&action=" + write + '&') != std::string::npos;
        });
    }

    QString seenRequests()
    {
        QStringList lines;
        for (const devserver::DevRequest& request : standIn.recordedRequests()) {
            lines.append(
                QString::fromStdString(request.method + ' ' + request.path + ' ' + request.body.substr(0, 160)));
        }
        return lines.join(QLatin1Char('\n'));
    }
};

QAbstractButton* waitForQuestionOpener(QWidget* page, const QuestionOpener& opener)
{
    QAbstractButton* found = nullptr;
    (void)QTest::qWaitFor([&] { return (found = opener(page)) != nullptr; }, 10000);
    return found;
}

} // namespace

class DestroyingQuestionsEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void returnSendsNothing_data()
    {
        QTest::addColumn<int>("row");
        for (int row = 0; row < destroyingQuestions().size(); ++row) {
            QTest::newRow(destroyingQuestions().at(row).name) << row;
        }
    }
    void returnSendsNothing()
    {
        QFETCH(int, row);
        const DestroyingQuestion& question = destroyingQuestions().at(row);
        DestroyingQuestionScene scene;
        QVERIFY(scene.port > 0);
        QVERIFY(QTest::qWaitForWindowExposed(&scene.navigator));
        const Session session = standInSession("A001", "admin123");
        QVERIFY(!session.cookie.isEmpty());
        QWidget* page = question.screen(session, scene.standIn.state());
        scene.navigator.pushDetached(page);

        QAbstractButton* opener = waitForQuestionOpener(page, question.opener);
        QVERIFY2(opener, "the screen never offered the press that asks");
        if (question.redOpener) {
            QVERIFY(opener->property("destructive").toBool());
            QVERIFY(opener->property("filled").toBool() || opener->property("outlined").toBool());
        }
        QTest::mouseClick(opener, Qt::LeftButton);
        QDialog* dialog = visibleDialog(page, question.dialog);
        QVERIFY2(dialog, "no question was asked");
        saveScreenshotWithDialog(scene.navigator, *dialog,
                                 QStringLiteral("destroying_question_%1.png").arg(row, 2, 10, QLatin1Char('0')));
        returnCancelsDestructiveConfirmation(dialog, question.cancelText());
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY(ShiftRound::settle());
        QVERIFY2(scene.writes(question.write) == 0, qPrintable(scene.seenRequests()));

        // The answer itself sends the write looked for above.
        opener = waitForQuestionOpener(page, question.opener);
        QVERIFY(opener);
        QTest::mouseClick(opener, Qt::LeftButton);
        dialog = visibleDialog(page, question.dialog);
        QVERIFY(dialog);
        if (question.choose) {
            question.choose(dialog);
        }
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("confirmButton")), Qt::LeftButton);
        QVERIFY2(QTest::qWaitFor([&] { return scene.writes(question.write) == 1; }, 10000),
                 qPrintable(scene.seenRequests()));
    }

    // Each destroying question that support_ui/dialog_sites.h names is asked above.
    void everyDestroyingQuestionIsDriven()
    {
        for (std::string_view site : kDestroyingQuestionSites) {
            const QString name = QString::fromLatin1(site.data(), qsizetype(site.size()));
            const bool driven =
                std::any_of(destroyingQuestions().begin(), destroyingQuestions().end(),
                            [&](const DestroyingQuestion& question) { return QLatin1String(question.site) == name; });
            QVERIFY2(driven, qPrintable(name));
        }
    }

    // And the other way: a question asked above sends a destroying write, so support_ui/dialog_sites.h
    // names it as destroying; one listed as plain would leave a question of its kind unchecked.
    void everyQuestionDrivenIsListedAsDestroying()
    {
        for (const DestroyingQuestion& question : destroyingQuestions()) {
            const std::string_view site(question.site);
            QVERIFY2(std::find(kDestroyingQuestionSites.begin(), kDestroyingQuestionSites.end(), site)
                         != kDestroyingQuestionSites.end(),
                     question.site);
            QVERIFY2(std::find(kPlainDialogSites.begin(), kPlainDialogSites.end(), site) == kPlainDialogSites.end(),
                     question.site);
        }
    }
};

TOVRA_TEST(DestroyingQuestionsEndToEndTest)
#include "destroying_questions_e2e_test.moc"
