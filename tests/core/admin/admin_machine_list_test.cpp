/*
 * Checks the functions behind the admin machine list: grouping by kind, headings, the QR test for
 * codes, flags, the fallback catalog, display names and the delete question. Machines are plain
 * Json objects, so a field may be absent or have the wrong type, and several tests rely on that.
 * The helper machine builds such an entry, and groupsOf flattens a grouping into one line of text,
 * so that the order of groups and of their members is compared at once.
 */
#include "core/admin/admin_machine_list.h"
#include "core/l10n/app_text.h"
#include "support/test_registry.h"

#include <QTest>

namespace {

// Without a kind the key is left out entirely instead of being set to null or to an empty text.
Json machine(const char* code, std::optional<const char*> kind)
{
    Json entry{{"machine_code", code}, {"name", ""}};
    if (kind) {
        entry["kind"] = *kind;
    }
    return entry;
}

// "kind: code code | kind: code" in group order.
QString groupsOf(const std::vector<Json>& machines)
{
    QStringList groups;
    for (const AdminMachineGroup& group : groupMachinesByKind(machines)) {
        QStringList codes;
        for (const Json& entry : group.machines) {
            codes.append(adminMachineCode(entry));
        }
        groups.append(group.kind + QStringLiteral(": ") + codes.join(QLatin1Char(' ')));
    }
    return groups.join(QStringLiteral(" | "));
}

} // namespace

class AdminMachineListTest : public QObject {
    Q_OBJECT
private slots:
    // Loaded texts would change the delete question compared below, so each test starts without
    // them.
    void init() { AppText::clear(); }

    void groupsFollowTheFirstAppearanceOfEachKind()
    {
        // M1 puts mill first, and M2 joins that group although a lathe stands between them.
        QCOMPARE(groupsOf({machine("M1", "mill"), machine("L1", "lathe"), machine("M2", "mill")}),
                 QStringLiteral("mill: M1 M2 | lathe: L1"));
        // G1 has no kind and joins "other", which keeps the first place that O1 gave it. The order
        // follows the input, so 5axis comes before drill here.
        QCOMPARE(groupsOf({machine("O1", "other"), machine("G1", std::nullopt), machine("F1", "5axis"),
                           machine("D1", "drill")}),
                 QStringLiteral("other: O1 G1 | 5axis: F1 | drill: D1"));
        QCOMPARE(groupsOf({}), QString());
    }

    void kindHeadings_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("machinesHeading");
        QTest::addColumn<QString>("qrHeading");
        QTest::newRow("lathe") << "lathe"
                               << "machine_kind_lathe"
                               << "machine_kind_lathe";
        QTest::newRow("mill") << "mill"
                              << "machine_kind_mill"
                              << "machine_kind_mill";
        // The one kind in this table whose headings differ: the machine list has a heading for
        // drills, the QR page puts them under "other".
        QTest::newRow("drill") << "drill"
                               << "machine_kind_drill"
                               << "machine_kind_other";
        QTest::newRow("other") << "other"
                               << "machine_kind_other"
                               << "machine_kind_other";
        // A kind without its own heading still forms its own group, as the test above shows, but
        // is titled "other".
        QTest::newRow("5axis") << "5axis"
                               << "machine_kind_other"
                               << "machine_kind_other";
        QTest::newRow("upper case is no lathe") << "LATHE"
                                                << "machine_kind_other"
                                                << "machine_kind_other";
    }
    void kindHeadings()
    {
        QFETCH(QString, kind);
        QFETCH(QString, machinesHeading);
        QFETCH(QString, qrHeading);
        QCOMPARE(machineKindLabelKey(kind), machinesHeading);
        QCOMPARE(machineQrKindLabelKey(kind), qrHeading);
    }

    void qrTest_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("passes");
        QTest::newRow("catalog") << "MILL_5_2_5" << true;
        QTest::newRow("dash") << "MILL-5" << true;
        QTest::newRow("lower case") << "mill_5_2_5" << true;
        // Blanks around a code are tolerated, while one inside it makes the code fail.
        QTest::newRow("blanks around") << "  LATHE_01 " << true;
        QTest::newRow("blank inside") << "LATHE 01" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("Chinese") << "車床一" << false;
        QTest::newRow("slash") << "MILL/5" << false;
    }
    void qrTest()
    {
        QFETCH(QString, code);
        QFETCH(bool, passes);
        QCOMPARE(passesMachineQrTest(Json{{"machine_code", toStd(code)}}), passes);
    }

    // An absent code is treated like an empty one, even when the machine has a name.
    void aMissingCodeFailsTheQrTest() { QVERIFY(!passesMachineQrTest(Json{{"name", "車床"}})); }

    // Text and numbers that look true, such as "1", 1 or "true", do not count, and neither does an
    // absent flag.
    void flagsCountOnlyBooleanTrue()
    {
        QVERIFY(adminMachineIsActive(Json{{"is_active", true}}));
        QVERIFY(!adminMachineIsActive(Json{{"is_active", "1"}}));
        QVERIFY(!adminMachineIsActive(Json{{"is_active", 1}}));
        QVERIFY(!adminMachineIsActive(Json::object()));
        QVERIFY(adminMachineIsBuiltin(Json{{"is_builtin", true}}));
        QVERIFY(!adminMachineIsBuiltin(Json{{"is_builtin", "true"}}));
    }

    void catalogFallbackHas8LathesThen14Mills()
    {
        const std::vector<Json> machines = machineCatalogFallback();
        // Every code is spelled out in order, because a mere count would miss a swapped or
        // mistyped one. The numbers are not continuous: 04 does not occur in either group.
        QCOMPARE(groupsOf(machines),
                 QStringLiteral("lathe: LATHE_01 LATHE_02 LATHE_03 LATHE_05 LATHE_06 LATHE_07 LATHE_5_2_1 LATHE_5_2_2"
                                " | mill: MILL_01 MILL_02 MILL_03 MILL_05 MILL_06 MILL_07 MILL_08 MILL_09 MILL_10"
                                " MILL_11 MILL_12 MILL_13 MILL_5_2_3 MILL_5_2_5"));
        for (const Json& entry : machines) {
            QVERIFY(passesMachineQrTest(entry));
            // The stored name must already be in the form shown to the user, with nothing left to
            // trim or replace.
            QCOMPARE(jsonText(entry, "name"), adminMachineDisplayName(entry));
            // Needed besides the comparison above, which two empty texts would also pass.
            QVERIFY(!jsonText(entry, "name").isEmpty());
        }
    }

    void displayNamePrefersARealName()
    {
        // The blanks around the name are removed before it is shown.
        QCOMPARE(adminMachineDisplayName(Json{{"machine_code", "MILL_09"}, {"name", " 大型銑床 "}}),
                 QStringLiteral("大型銑床"));
        // A name that is only the code is no name.
        QCOMPARE(adminMachineDisplayName(Json{{"machine_code", "DRILL_01"}, {"name", "drill_01"}}),
                 QStringLiteral("DRILL_01"));
    }

    void deleteQuestionFillsNameAndCode()
    {
        // Name and code fill separate places in the question, so swapping the two arguments would
        // fail here.
        QCOMPARE(deleteMachineQuestion(QStringLiteral("大型銑床"), QStringLiteral("MILL_09")),
                 QStringLiteral("確定刪除「大型銑床」（MILL_09）？刪除後無法恢復。"));
    }
};

TOVRA_TEST(AdminMachineListTest)
#include "admin_machine_list_test.moc"
