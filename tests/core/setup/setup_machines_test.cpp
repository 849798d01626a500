/*
 * Checks which machines are offered for a setup payload and how a chosen machine is labelled.
 * Payloads are written as JSON and parsed by SetupPayload, so the tests cover the path from the
 * server's field names to the final list. The job's kind decides the result: a known kind keeps
 * only matching offers and falls back to the built-in catalog when none match, while an unknown
 * kind passes the offers through.
 */
#include "core/l10n/app_text.h"
#include "core/setup/setup_machines.h"
#include "support/test_registry.h"

#include <QTest>

namespace {

// Keeps order and duplicates, so comparing the result also pins the order of the machines.
QStringList codes(const std::vector<SetupMachineOption>& machines)
{
    QStringList out;
    for (const SetupMachineOption& machine : machines) {
        out << machine.code;
    }
    return out;
}

} // namespace

// Which machines a setup may choose from, and how the picker names them.
class SetupMachinesTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and data row, so texts loaded elsewhere cannot
    // affect the labels.
    void init() { AppText::clear(); }

    void machinesForPayload_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QStringList>("codes");
        const QString lathes = R"([{"code":"L1","kind":"lathe"},{"code":"L2","kind":"lathe"}])";
        // The numbering has gaps, such as no MILL_04, so the list cannot be generated by counting.
        const QStringList catalogMills{"MILL_01", "MILL_02", "MILL_03",    "MILL_05",   "MILL_06",
                                       "MILL_07", "MILL_08", "MILL_09",    "MILL_10",   "MILL_11",
                                       "MILL_12", "MILL_13", "MILL_5_2_3", "MILL_5_2_5"};
        QTest::newRow("mill job offered only lathes")
            << QStringLiteral(R"({"job":{"machine_kind":"mill"},"machines":%1})").arg(lathes) << catalogMills;
        QTest::newRow("unknown kind, offers")
            << QStringLiteral(R"({"machines":%1})").arg(lathes) << QStringList{"L1", "L2"};
        QTest::newRow("unknown kind, no offers") << R"({})" << QStringList{};
        // The job names no machine_kind; the process code alone marks it as lathe work. The mill M
        // is dropped and L9 stays, so the catalog is not needed.
        QTest::newRow("lathe by process code keeps the lathe offers")
            << QStringLiteral(R"({"job":{"current_process_code":"A10|車"},"machines":[{"code":"M","kind":"mill"},)"
                              R"({"code":"L9","kind":"lathe"}]})")
            << QStringList{"L9"};
        QTest::newRow("lathe by name, no offers") << R"({"job":{"current_process":"CNC 車床"}})"
                                                  << QStringList{"LATHE_01", "LATHE_02", "LATHE_03",    "LATHE_05",
                                                                 "LATHE_06", "LATHE_07", "LATHE_5_2_1", "LATHE_5_2_2"};
    }
    void machinesForPayload()
    {
        QFETCH(QString, payload);
        QFETCH(QStringList, codes);
        const std::vector<SetupMachineOption> machines =
            setupMachinesForPayload(SetupPayload::fromJson(Json::parse(payload.toStdString())));
        // The leading :: reaches the helper function, which the fetched variable of the same name
        // hides.
        QCOMPARE(::codes(machines), codes);
        for (const SetupMachineOption& machine : machines) {
            // An empty kind is tolerated only where the payload brought its own machines; catalog
            // entries must have one.
            QVERIFY(!machine.kind.isEmpty() || payload.contains(QLatin1String("\"machines\"")));
        }
    }

    void catalogOptionsCarryDisplayNames()
    {
        const std::vector<SetupMachineOption> machines =
            setupMachinesForPayload(SetupPayload::fromJson(Json::parse(R"({"job":{"machine_kind":"mill"}})")));
        QCOMPARE(machines.front(), (SetupMachineOption{"MILL_01", "MILL_01", "mill"}));
    }

    void label_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::newRow("blank") << "  "
                               << "setup_select_machine";
        QTest::newRow("offered with a name") << "M1"
                                             << "一號機";
        // The comparison is case-sensitive, so "m2" is passed over. The first exact M2 has an
        // empty name and shows its code; the later "第二" is not consulted.
        QTest::newRow("first offer of the exact code") << "M2"
                                                       << "M2";
        QTest::newRow("not offered") << "MILL_03"
                                     << "MILL_03";
    }
    void label()
    {
        QFETCH(QString, code);
        QFETCH(QString, label);
        const std::vector<SetupMachineOption> offers{
            {"M1", "一號機", "mill"}, {"m2", "小寫", "mill"}, {"M2", "", "mill"}, {"M2", "第二", "mill"}};
        // The blank row holds a text key instead of a finished label, so it is looked up here,
        // after init has cleared the texts.
        QCOMPARE(setupMachineLabel(offers, code), label == "setup_select_machine" ? appText(label) : label);
    }
};

TOVRA_TEST(SetupMachinesTest)
#include "setup_machines_test.moc"
