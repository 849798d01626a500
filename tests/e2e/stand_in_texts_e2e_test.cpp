#include "core/admin/admin_machine_list.h"
#include "core/admin/admin_text_keys.h"
#include "core/admin/reminder_diag_rows.h"
#include "core/exception/exception_language_keys.h"
#include "core/machine_fault/machine_fault_view_values.h"
#include "core/net/http_client.h"
#include "core/net/server_config.h"
#include "core/production/production_abnormal_reasons.h"
#include "core/production/production_language_keys.h"
#include "core/stats/stats_text_keys.h"
#include "support/api_paths.h"
#include "support/await.h"
#include "support/stand_in_server.h"
#include "support/test_registry.h"
#include "ui/admin/admin_home_page.h"
#include "ui/admin/admin_machines_page.h"
#include "ui/admin/admin_occupancy_clear_page.h"
#include "ui/admin/admin_reminder_diag_page.h"
#include "ui/admin/employee_edit_page.h"
#include "ui/admin/employees_page.h"
#include "ui/exception/exception_detail_page.h"
#include "ui/exception/exception_home_page.h"
#include "ui/exception/exception_list_page.h"
#include "ui/exception/exception_options_page.h"
#include "ui/field_work/field_work_page.h"
#include "ui/field_work/offline_work_page.h"
#include "ui/jobs/create_job_page.h"
#include "ui/jobs/erp_home_page.h"
#include "ui/jobs/job_detail_page.h"
#include "ui/jobs/photo_job_page.h"
#include "ui/jobs/records_list_page.h"
#include "ui/jobs/records_page.h"
#include "ui/jobs/scan_job_page.h"
#include "ui/jobs/search_job_page.h"
#include "ui/main/home_page.h"
#include "ui/main/qr_login_scanner_page.h"
#include "ui/navigation/erp_nav_footer.h"
#include "ui/outsource/outsource_order_page.h"
#include "ui/packaging/packaging_detail_page.h"
#include "ui/packaging/packaging_home_page.h"
#include "ui/production/production_abnormal_history_page.h"
#include "ui/production/production_home_page.h"
#include "ui/production/production_ng_page.h"
#include "ui/production/production_run_page.h"
#include "ui/scan/qr_scan_method_host.h"
#include "ui/setup/setup_home_page.h"
#include "ui/setup/setup_ng_page.h"
#include "ui/setup/setup_run_page.h"
#include "ui/war_room/war_room_machine_detail_page.h"
#include "ui/war_room/war_room_page.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// Every list of text keys a screen loads, as the screens load them.
QList<QStringList> everyScreenKeyList()
{
    // The lists stay apart because the second test compares keys within one list. A screen whose
    // list is not entered here is passed over by both tests. A key may stand in several lists;
    // everyScreenKey drops the repeats.
    return {
        HomePage::textKeys(),
        QrLoginScannerPage::textKeys(),
        QrScanMethodHost::textKeys(),
        ErpNavFooter::textKeys(),
        ErpHomePage::textKeys(),
        ScanJobPage::textKeys(),
        SearchJobPage::textKeys(),
        RecordsPage::textKeys(),
        RecordsListPage::textKeys(),
        JobDetailPage::textKeys(),
        CreateJobPage::textKeys(),
        PhotoJobPage::textKeys(),
        ExceptionHomePage::textKeys(),
        ExceptionListPage::textKeys(),
        ExceptionDetailPage::textKeys(),
        ExceptionOptionsPage::textKeys(),
        kExceptionLanguageKeys,
        SetupHomePage::textKeys(),
        SetupNgPage::textKeys(),
        SetupRunPage::textKeys(),
        ProductionHomePage::textKeys(),
        ProductionNgPage::textKeys(),
        ProductionAbnormalHistoryPage::textKeys(),
        productionTextKeys(),
        ProductionRunPage::textKeys(),
        kProductionAbnormalHistoryLanguageKeys,
        machineFaultScreenTextKeys(),
        FieldWorkPage::textKeys(),
        OfflineWorkPage::textKeys(),
        PackagingHomePage::textKeys(),
        PackagingDetailPage::textKeys(),
        OutsourceOrderPage::textKeys(),
        statsTextKeys(),
        WarRoomPage::textKeys(),
        WarRoomMachineDetailPage::textKeys(),
        AdminHomePage::textKeys(),
        AdminMachinesPage::textKeys(),
        AdminOccupancyClearPage::textKeys(),
        AdminReminderDiagPage::textKeys(),
        EmployeesPage::textKeys(),
        EmployeeEditPage::textKeys(),
        kAdminTextKeys,
        adminMachineTextKeys(),
        reminderDiagTextKeys(),
    };
}

// Every key of those lists once, and the key the stand-in gives the field-work screen for a run
// record it flags as stale.
QStringList everyScreenKey()
{
    // The first key goes into the list and the set alike, so a screen that also names it does not
    // add it again.
    QStringList keys{QStringLiteral("field_work_anomaly_no_heartbeat")};
    QSet<QString> seen{keys.first()};
    // The set answers whether a key was met before, while the list keeps the order of first
    // appearance, so faults are reported in the same order on each run.
    for (const QStringList& list : everyScreenKeyList()) {
        for (const QString& key : list) {
            if (!seen.contains(key)) {
                seen.insert(key);
                keys << key;
            }
        }
    }
    return keys;
}

// Texts that read the same in every language: names, units and symbols.
const QSet<QString>& sameInEveryLanguage()
{
    // Being listed here excuses a text for being equal to the Chinese one, not for being blank.
    // The set is built on the first call and shared by later ones.
    static const QSet<QString> keys{
        QStringLiteral("app_title"),
        QStringLiteral("prod_ng"),
        QStringLiteral("admin_platform_windows"),
        QStringLiteral("admin_platform_android"),
        QStringLiteral("jpg"),
        QStringLiteral("jpeg"),
        QStringLiteral("png"),
        QStringLiteral("webp"),
    };
    return keys;
}

// Keys whose Chinese texts are worded differently but say the same thing ("不良數" and "不良數量"):
// one translation may serve them all.
bool sayTheSame(const QString& first, const QString& second)
{
    // The two keys must stand in the same group, in either order: "setup_ng_qty" and
    // "ng_quantity_label" say the same, while "setup_ng_qty" and "good_quantity" do not, though
    // each belongs to a group.
    static const QList<QSet<QString>> groups{
        {"edit_batch_ng_quantity", "ng_quantity_label", "setup_ng_qty"},
        {"prod_incomplete", "prod_not_completed"},
        {"good_quantity", "prod_complete_good"},
        {"no_control_no", "prod_enter_control_no"},
        {"clear_machine_fault", "machine_fault_clear"},
        {"force_closed_status", "setup_force_closed"},
        {"exc_setup_ng", "setup_ng"},
        {"scan_job_barcode", "setup_scan_barcode"},
        {"admin_machine_active", "account_active"},
        {"prod_badge_delay", "prod_status_delay"},
        {"field_work_setup_active", "setup_in_progress"},
        {"qr_login_management", "employee_login_qr"},
    };
    return std::any_of(groups.begin(), groups.end(),
                       [&](const QSet<QString>& group) { return group.contains(first) && group.contains(second); });
}

// Posts the language and the keys as one JSON object and returns the "translations" member of the
// reply. A body that is not JSON, or has no such member, gives an empty object rather than an
// error, and the first test then reports the keys as having no text.
QJsonObject translations(const QString& language, const QStringList& keys)
{
    const QJsonObject body{{QStringLiteral("language"), language},
                           {QStringLiteral("keys"), QJsonArray::fromStringList(keys)}};
    const QByteArray bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const HttpReply reply = awaitTask(Http::post(
        ServerConfig::endpoint(kLanguageApiPath),
        {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}}, bytes, TimeLimit::whole(10s)));
    return QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("translations")).toObject();
}

} // namespace

// The stand-in is what a new user sees first: every text a screen asks for comes back in each
// of the three languages, and an Indonesian or Vietnamese user never reads the Chinese one.
class StandInTextsTest : public QObject {
    Q_OBJECT
private slots:
    void everyScreenKeyAnswersInEveryLanguage()
    {
        StandIn standIn;
        const QStringList keys = everyScreenKey();
        // With an empty or badly shortened key list the loops below would find no fault and the
        // test would pass without having checked much.
        QVERIFY(keys.size() > 300);
        const QJsonObject chinese = translations(QStringLiteral("zh-TW"), keys);
        const QJsonObject indonesian = translations(QStringLiteral("id"), keys);
        const QJsonObject vietnamese = translations(QStringLiteral("vi"), keys);
        QStringList faults;
        for (const QString& key : keys) {
            // A key missing from the reply reads as an empty string, so the test for blank text
            // covers missing keys as well.
            const QString zh = chinese.value(key).toString();
            if (zh.trimmed().isEmpty()) {
                faults << key + QStringLiteral(": no zh-TW");
            }
            // The tables are passed as pointers to the two objects above, paired with the language
            // code that goes into the fault text.
            for (const auto& [language, table] :
                 {std::pair{QStringLiteral("id"), &indonesian}, std::pair{QStringLiteral("vi"), &vietnamese}}) {
                const QString text = table->value(key).toString();
                // The blank test comes before the comparison, so a key without text in both
                // Chinese and Indonesian is reported as missing, not as a copy of the Chinese
                // text.
                if (text.trimmed().isEmpty()) {
                    faults << key + QStringLiteral(": no ") + language;
                } else if (text == zh && !sameInEveryLanguage().contains(key)) {
                    faults << key + QStringLiteral(": ") + language + QStringLiteral(" is the zh-TW text");
                }
            }
        }
        // Printed as one message before the check below ends the test. Without noquote the line
        // breaks and quotation marks would be escaped.
        if (!faults.isEmpty()) {
            qWarning().noquote() << faults.join(QLatin1Char('\n'));
        }
        // Comparing the size makes the failure show how many faults there are.
        QCOMPARE(faults.size(), 0);
    }

    // Two keys of one screen whose Chinese texts differ say different things (resume after a
    // fault, continue a run): their Indonesian and Vietnamese texts must differ too, or a worker
    // sees two identical buttons that do different things.
    void keysOfOneScreenThatDifferInChineseDifferInEveryLanguage()
    {
        StandIn standIn;
        const QStringList keys = everyScreenKey();
        const QJsonObject chinese = translations(QStringLiteral("zh-TW"), keys);
        QStringList faults;
        // Chinese is left out because it is the yardstick: a shared translation is a fault when
        // the Chinese texts behind it differ.
        for (const QString& language : {QStringLiteral("id"), QStringLiteral("vi")}) {
            const QJsonObject table = translations(language, keys);
            // Two keys may stand together in several screens' lists. Remembering the pair reports
            // it once for each language.
            QSet<QString> reported;
            for (const QStringList& screen : everyScreenKeyList()) {
                // Maps a translation to the first key of this screen that has it. It starts empty
                // for each screen, since the same text on two different screens is no fault.
                QHash<QString, QString> keyOfText;
                for (const QString& key : screen) {
                    const QString text = table.value(key).toString();
                    // An empty string when no earlier key of this screen has the text.
                    const QString other = keyOfText.value(text);
                    // Missing texts are left to the first test, and a key listed twice on one
                    // screen does not clash with itself.
                    if (text.isEmpty() || other == key) {
                        continue;
                    }
                    // The first key with a text stays its holder, and later ones are compared with
                    // it. If a, b and c share one text, the pairs looked at are a with b and a
                    // with c.
                    if (other.isEmpty()) {
                        keyOfText.insert(text, key);
                    } else if (chinese.value(other) != chinese.value(key) && !sayTheSame(other, key)
                               && !reported.contains(language + std::min(other, key) + std::max(other, key))) {
                        // Putting the smaller key first gives the pair the same mark whichever key
                        // a screen lists first.
                        reported.insert(language + std::min(other, key) + std::max(other, key));
                        // Passing the strings to one arg call fills the places in a single pass,
                        // so a percent sign followed by a digit inside a translation is not taken
                        // for a place to fill.
                        faults << QStringLiteral("%1: %2 (%3) and %4 (%5) are both \"%6\"")
                                      .arg(language, other, chinese.value(other).toString(), key,
                                           chinese.value(key).toString(), text);
                    }
                }
            }
        }
        if (!faults.isEmpty()) {
            qWarning().noquote() << faults.join(QLatin1Char('\n'));
        }
        QCOMPARE(faults.size(), 0);
    }
};

TOVRA_TEST(StandInTextsTest)
#include "stand_in_texts_e2e_test.moc"
