/*
 * Checks two helpers for employee records: grouping the list by role and shortening a text for a
 * label field. The grouping test writes each group as "role:ids", so the order of groups, their
 * members and the order inside them are compared together. The label rows circle around the limit
 * of 100 UTF-16 units, where a careless cut could split a character.
 */
#include "core/admin/employee_label_field.h"
#include "core/admin/employee_role_groups.h"
#include "support/test_registry.h"

#include <QTest>

class EmployeeRecordsTest : public QObject {
    Q_OBJECT
private slots:
    void groupsFollowTheRoleOrderAndGatherOthersLast()
    {
        std::vector<EmployeeListEntry> employees;
        // Ids 3, 4, 6 and 7 have an unknown, empty, differently cased and absent role. All four
        // end in the last group, whose role is empty, in the order of the input.
        for (const Json& employee : std::vector<Json>{
                 {{"id", 1}, {"role", "worker"}},
                 {{"id", 2}, {"role", "admin"}},
                 {{"id", 3}, {"role", "foreman"}},
                 {{"id", 4}, {"role", ""}},
                 {{"id", 5}, {"role", "office"}},
                 {{"id", 6}, {"role", "Admin"}},
                 {{"id", 7}},
             }) {
            employees.push_back(EmployeeListEntry::fromJson(employee));
        }
        const auto groups = groupEmployeesByRole(employees);
        QStringList shape;
        for (const EmployeeRoleGroup& group : groups) {
            QStringList ids;
            for (const EmployeeListEntry& employee : group.employees) {
                ids << jsonText(employee.id);
            }
            shape << group.role + QStringLiteral(":") + ids.join(QLatin1Char(','));
        }
        QCOMPARE(shape, (QStringList{"admin:2", "office:5", "worker:1", ":3,4,6,7"}));
        // A single technician gives a single group: roles without employees are left out.
        QCOMPARE(groupEmployeesByRole({EmployeeListEntry::fromJson(Json{{"role", "technician"}})}).size(),
                 std::size_t(1));
        QVERIFY(groupEmployeesByRole({}).empty());
    }

    void labelFieldsAreTrimmedAndCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString hundred(100, QLatin1Char('a'));
        const QString emoji = QStringLiteral("😀");
        QTest::newRow("trimmed") << "  精密  "
                                 << "精密";
        // Trimming comes before the limit: 102 characters go in, and none of the hundred letters
        // is lost.
        QTest::newRow("exactly 100 after trimming") << " " + hundred + " " << hundred;
        QTest::newRow("101 is cut") << hundred + "b" << hundred;
        // The emoji takes units 100 and 101. Half of it would still fit, but the whole character
        // is dropped, which leaves 99.
        QTest::newRow("pair across the cut") << QString(99, QLatin1Char('a')) + emoji << QString(99, QLatin1Char('a'));
        // Here the pair ends exactly at unit 100 and stays; only "xyz" is cut.
        QTest::newRow("pair before the cut")
            << QString(98, QLatin1Char('a')) + emoji + "xyz" << QString(98, QLatin1Char('a')) + emoji;
    }
    void labelFieldsAreTrimmedAndCut()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(trimEmployeeLabelField(text), expected);
    }
};

TOVRA_TEST(EmployeeRecordsTest)
#include "employee_records_test.moc"
