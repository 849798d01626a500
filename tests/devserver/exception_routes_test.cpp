#include "core/exception/exception_api.h"
#include "core/exception/ng_record.h"
#include "core/exception/ng_summary.h"
#include "dev_server.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/ng_gate.h"
#include "support/stand_in_server.h"
#include "support/test_registry.h"

#include <QTest>

#include <algorithm>
#include <functional>
#include <mutex>

namespace {

// The stand-in with a signed-in session of one employee and a client that carries it.
struct ExceptionStandIn : StandIn {
    // Stores the session under "s-" plus the code and returns a client with the matching cookie:
    // "O001" gives the key "s-O001" and the cookie "PHPSESSID=s-O001". Different employees get
    // different keys, so several can be signed in to one server at once. The language is fixed to
    // zh-TW; cases that vary it build their own client.
    ExceptionApi signedIn(const char* employeeCode)
    {
        std::lock_guard lock(server.state().mutex);
        server.state().sessions[std::string("s-") + employeeCode] = employeeCode;
        return ExceptionApi(QStringLiteral("PHPSESSID=s-") + QLatin1String(employeeCode), QStringLiteral("zh-TW"));
    }
};

// Returns an empty string when the call succeeds, so comparing with an expected key also fails if
// nothing was refused. Exceptions of other types pass through and are not mistaken for a refusal.
QString exceptionRefusalOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const ExceptionApiException& refusal) {
        return refusal.messageKey;
    }
    return {};
}

} // namespace

// The client's NG requests against the stand-in: every state the screens show is seeded.
class ExceptionRoutesTest : public QObject {
    Q_OBJECT
private slots:
    void seededRecordsCoverEveryState()
    {
        ExceptionStandIn standIn;
        const ExceptionApi api = standIn.signedIn("O001");
        const std::vector<Json> all = jsonObjectList(awaitTask(api.list(Json::object())), "items");
        // The counts in this case are lower bounds, so more seeded records can be added without
        // breaking it.
        QVERIFY(all.size() >= 8);
        const auto count = [&](auto test) { return std::count_if(all.begin(), all.end(), test); };
        QVERIFY(count([](const Json& r) { return jsonText(r, "ng_type") == "setup"; }) >= 3);
        // A voided record must still carry the quantity to display, or a screen would have nothing
        // to show for it.
        QVERIFY(count([](const Json& r) { return ngIsVoided(r) && !jsonMember(r, "display_quantity").is_null(); })
                >= 2);
        QVERIFY(count([](const Json& r) { return !jsonObjectList(r, "audits").empty(); }) >= 1);
        // Records keep their run under a different member depending on its kind, so each of the
        // three must appear as an object at least once.
        for (const char* run : {"setup_run", "sample_run", "production_run"}) {
            QVERIFY(count([run](const Json& r) { return jsonMember(r, run).is_object(); }) >= 1);
        }
        const NgSummary summary = NgSummary::fromJson(awaitTask(api.summary()));
        QVERIFY(summary.todayCount >= 1);
        // Today belongs to the current month, so the month's quantity can never be the smaller
        // one.
        QVERIFY(summary.monthQty >= summary.todayQty);

        // The filter is a shortened drawing number: "DWG-6650" has to find records stored as
        // "DWG-6650-M".
        const std::vector<Json> setup =
            jsonObjectList(awaitTask(api.list(Json{{"type", "setup"}, {"drawing_no", "DWG-6650"}})), "items");
        // Without this check an empty result would pass, because the loop below would test
        // nothing.
        QVERIFY(!setup.empty());
        for (const Json& record : setup) {
            QCOMPARE(jsonText(record, "ng_type"), QStringLiteral("setup"));
            QCOMPARE(jsonText(record, "drawing_no"), QStringLiteral("DWG-6650-M"));
        }
    }

    void rightsFollowTheRole()
    {
        ExceptionStandIn standIn;
        // The temporary client lives until the end of this full expression, and awaitTask
        // completes the request within it.
        const Json office = awaitTask(standIn.signedIn("O001").detail(QStringLiteral("setup"), 101));
        // The right to edit the quantity sits at the top level of the reply, while the right to
        // void belongs to the item.
        QVERIFY(jsonFlag(office, "can_edit_qty", FlagRule::TrueOnly));
        QVERIFY(jsonFlag(jsonMember(office, "item"), "can_void", FlagRule::TrueOnly));
        const ExceptionApi technician = standIn.signedIn("T001");
        const Json floor = awaitTask(technician.detail(QStringLiteral("setup"), 101));
        QVERIFY(!jsonFlag(floor, "can_edit_qty", FlagRule::TrueOnly));
        QVERIFY(!jsonFlag(jsonMember(floor, "item"), "can_void", FlagRule::TrueOnly));
        // The flags only tell the client what to offer. The technician therefore also sends the
        // void itself, which must be refused and not merely hidden.
        QCOMPARE(exceptionRefusalOf([&] {
                     awaitTask(technician.voidNg(setupGate(QStringLiteral("JC20261105-014")),
                                                 setupRecord(QStringLiteral("JC20261105-014"), 101)));
                 }),
                 QStringLiteral("ng_void_no_permission"));
        // An empty cookie stands for a caller without a session, whose refusal differs from that
        // of a known employee lacking the right.
        const ExceptionApi nobody(QString(), QStringLiteral("zh-TW"));
        QCOMPARE(exceptionRefusalOf([&] { awaitTask(nobody.summary()); }), QStringLiteral("login_required"));
    }

    // Works on one record throughout: its quantity is corrected, it is voided, and it is then
    // voided again. The order matters, because the shown quantity after voiding must be the
    // corrected one.
    void voidAndCorrectionChangeTheRecord()
    {
        ExceptionStandIn standIn;
        const ExceptionApi api = standIn.signedIn("A001");
        awaitTask(api.updateQuantity(productionGate(QStringLiteral("JC20261215-061")),
                                     productionRecord(QStringLiteral("JC20261215-061"), 201), ngQty(4),
                                     QStringLiteral("fix")));
        Json item = jsonMember(awaitTask(api.detail(QStringLiteral("production"), 201)), "item");
        QCOMPARE(jsonInt(item, "quantity"), 4);
        const std::vector<Json> audits = jsonObjectList(item, "audits");
        // One correction leaves exactly one audit entry. It keeps the earlier quantity, 5, while
        // the record itself now reads 4.
        QCOMPARE(audits.size(), std::size_t(1));
        QCOMPARE(jsonInt(audits[0], "old_quantity"), 5);
        QCOMPARE(jsonText(audits[0], "changed_by_name"), QStringLiteral("陳志明"));

        awaitTask(api.voidNg(productionGate(QStringLiteral("JC20261215-061")),
                             productionRecord(QStringLiteral("JC20261215-061"), 201)));
        item = jsonMember(awaitTask(api.detail(QStringLiteral("production"), 201)), "item");
        QVERIFY(ngIsVoided(item));
        // Voiding does not wipe the quantity: the screens still show 4, the corrected value, and
        // not zero or the original 5.
        QCOMPARE(jsonText(ngShownQuantity(item)), QStringLiteral("4"));
        // Voiding is not repeatable; a second request is refused with its own key and is not
        // quietly accepted.
        QCOMPARE(exceptionRefusalOf([&] {
                     awaitTask(api.voidNg(productionGate(QStringLiteral("JC20261215-061")),
                                          productionRecord(QStringLiteral("JC20261215-061"), 201)));
                 }),
                 QStringLiteral("ng_already_voided"));
        QCOMPARE(exceptionRefusalOf([&] { awaitTask(api.detail(QStringLiteral("setup"), 999)); }),
                 QStringLiteral("exc_not_found"));
    }

    // A record's reason reads in the caller's language, as the reason options do.
    void reasonsAreNamedInTheCallersLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("reason");
        QTest::newRow("zh-TW") << QStringLiteral("zh-TW") << QStringLiteral("尺寸不良");
        QTest::newRow("id") << QStringLiteral("id") << QStringLiteral("Ukuran tidak sesuai");
        QTest::newRow("vi") << QStringLiteral("vi") << QStringLiteral("Sai kích thước");
    }

    void reasonsAreNamedInTheCallersLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, reason);
        ExceptionStandIn standIn;
        standIn.signedIn("T001"); // the session the client below carries
        // Built by hand because signedIn always uses zh-TW. It shares the session made above but
        // asks in the row's language, so language follows the client and not the session.
        const ExceptionApi api(QStringLiteral("PHPSESSID=s-T001"), language);
        const std::vector<Json> items = jsonObjectList(awaitTask(api.list(Json{{"type", "setup"}})), "items");
        const auto first =
            std::find_if(items.begin(), items.end(), [](const Json& item) { return jsonInt(item, "id") == 101; });
        // Must come before the dereference below: a search without a match gives the end iterator,
        // which may not be read.
        QVERIFY(first != items.end());
        QCOMPARE(jsonText(*first, "option_name"), reason);
        // The list and the detail have to agree, so that a record does not change its wording when
        // it is opened.
        QCOMPARE(jsonText(jsonMember(awaitTask(api.detail(QStringLiteral("setup"), 101)), "item"), "option_name"),
                 reason);
    }

    // A record names its machine by its name in the caller's language, also one made on a machine
    // the client's catalogue does not know, as a new registration is (machine code alone).
    void machinesAreNamedInTheCallersLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("machine");
        QTest::newRow("zh-TW") << QStringLiteral("zh-TW") << QStringLiteral("九號車床");
        QTest::newRow("id") << QStringLiteral("id") << QStringLiteral("Bubut 9");
        QTest::newRow("vi") << QStringLiteral("vi") << QStringLiteral("Máy tiện số 9");
    }

    void machinesAreNamedInTheCallersLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, machine);
        ExceptionStandIn standIn;
        standIn.signedIn("T001");
        {
            // Adds the record straight to the server's state. signedIn takes this same mutex, so
            // it is called before the block, and the block releases the lock before the client's
            // requests need the server.
            std::lock_guard lock(standIn.server.state().mutex);
            standIn.server.state().machineWork["JC20261105-014"]["setup"]["ng_records"].push_back(
                Json{{"id", 199},
                     {"stage_no", 1},
                     {"option_id", 2},
                     {"option_name", "刮傷"},
                     {"quantity", 1},
                     {"display_quantity", 1},
                     {"note", ""},
                     {"is_voided", false},
                     {"machine_no", "LATHE_09"},
                     {"created_by_name", "Budi Santoso"},
                     {"created_at", "2026-11-05 09:00:00"}});
        }
        const ExceptionApi api(QStringLiteral("PHPSESSID=s-T001"), language);
        const std::vector<Json> items = jsonObjectList(awaitTask(api.list(Json{{"type", "setup"}})), "items");
        const auto added =
            std::find_if(items.begin(), items.end(), [](const Json& item) { return jsonInt(item, "id") == 199; });
        QVERIFY(added != items.end());
        // The added record holds only the code "LATHE_09", so the name expected here has to be
        // supplied from that code in the caller's language.
        QCOMPARE(ngMachineText(*added), machine);
        QCOMPARE(ngMachineText(jsonMember(awaitTask(api.detail(QStringLiteral("setup"), 199)), "item")), machine);
    }

    void optionsAddAndToggle()
    {
        ExceptionStandIn standIn;
        const ExceptionApi api = standIn.signedIn("A001");
        const std::vector<Json> setup = jsonObjectList(awaitTask(api.options(QStringLiteral("setup"))), "items");
        // The option list includes inactive entries too; otherwise a screen could not offer to
        // switch them back on.
        QVERIFY(std::any_of(setup.begin(), setup.end(),
                            [](const Json& o) { return !jsonFlag(o, "is_active", FlagRule::TrueOnly); }));
        // A name already used for the same type is refused, and so is an empty one below. Both
        // have their own key.
        QCOMPARE(exceptionRefusalOf(
                     [&] { awaitTask(api.addOption(QStringLiteral("setup"), QStringLiteral("刮傷"), {}, {})); }),
                 QStringLiteral("exc_option_exists"));
        QCOMPARE(exceptionRefusalOf([&] { awaitTask(api.addOption(QStringLiteral("setup"), {}, {}, {})); }),
                 QStringLiteral("exc_option_name_required"));
        awaitTask(api.addOption(QStringLiteral("production"), QStringLiteral("變形"), {}, {}));
        std::vector<Json> production = jsonObjectList(awaitTask(api.options(QStringLiteral("production"))), "items");
        // A copy, since the vector is replaced further down. A new option is expected at the end
        // of the list, and the name check confirms that this is the right one.
        const Json added = production.back();
        QCOMPARE(jsonText(added, "name_zh"), QStringLiteral("變形"));
        awaitTask(api.setOptionActive(jsonInt(added, "id"), false));
        production = jsonObjectList(awaitTask(api.options(QStringLiteral("production"))), "items");
        // Switching an option off keeps it in the list and in its place, so the last entry is
        // still the one just added.
        QVERIFY(!jsonFlag(production.back(), "is_active", FlagRule::TrueOnly));
    }
};

TOVRA_TEST(ExceptionRoutesTest)
#include "exception_routes_test.moc"
