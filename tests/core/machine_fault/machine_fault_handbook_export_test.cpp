/*
 * Pins down the values that the handbook export and the fault screens build from fault records:
 * header rows, file names, photo choice, labels, machine lists and key order. The tests call the
 * value functions directly and compare the results with fixed texts, so those texts are the
 * contract a change has to keep. Many start from the record of lathe42() and alter their own copy,
 * which keeps the tests independent of each other. Tests with a _data slot run once for each row
 * of that table.
 */
#include "core/machine_fault/machine_fault_handbook_export.h"
#include "core/machine_fault/machine_fault_view_values.h"
#include "support/test_registry.h"

#include <QTest>

namespace {

// A fault that is cleared while its repair record is still pending. It leaves machineName and the
// photos at their defaults, so tests of those parts set them on their own copy.
MachineFaultRecord lathe42()
{
    MachineFaultRecord record;
    record.id = 42;
    record.machineCode = QStringLiteral("LATHE_01");
    record.status = QStringLiteral("cleared");
    record.maintenanceStatus = QStringLiteral("pending");
    record.faultStartedAt = QStringLiteral("2026-03-03 08:15:42");
    record.relatedWorkType = QStringLiteral("sample");
    record.faultStartedByName = QStringLiteral("王小明");
    return record;
}

// An absent uploadedAt stands for a photo without an upload time, which is a sorting case of its
// own. The name may hold UTF-8 text, while the type is read as Latin-1.
MachineFaultPhoto photo(long long id, const char* type, std::optional<QString> uploadedAt, const char* name = "")
{
    return {id, QString::fromLatin1(type), QString::fromUtf8(name), std::move(uploadedAt)};
}

} // namespace

class MachineFaultHandbookExportTest : public QObject {
    Q_OBJECT

private slots:
    void headerRows()
    {
        const std::vector<HandbookMetaRow> rows = machineFaultHandbookMetaRows(lathe42());
        QCOMPARE(rows.size(), std::size_t(4));
        QCOMPARE(rows[0].label1, QStringLiteral("機台"));
        QCOMPARE(rows[0].value1, QStringLiteral("LATHE_01")); // no name but the code: the code once
        QCOMPARE(rows[0].value2, QStringLiteral("已解除 / 待補維修紀錄"));
        // The start time 08:15:42 loses its seconds.
        QCOMPARE(rows[1].value1, QStringLiteral("2026-03-03 08:15"));
        QCOMPARE(rows[1].value2, QString());
        QCOMPARE(rows[2].value1, QStringLiteral("王小明"));
        QCOMPARE(rows[3].value1, QStringLiteral("打樣"));
        QCOMPARE(rows[3].value2, QStringLiteral("MF-000042"));

        MachineFaultRecord big = lathe42();
        big.id = 1234567;
        big.machineCode = QStringLiteral("GRINDER_01");
        big.machineName = QStringLiteral("平面磨床");
        big.status = QStringLiteral("active");
        const std::vector<HandbookMetaRow> bigRows = machineFaultHandbookMetaRows(big);
        // The number is padded to at least six digits but never cut: 42 gives MF-000042, and
        // 1234567 keeps all seven digits.
        QCOMPARE(bigRows[3].value2, QStringLiteral("MF-1234567"));
        QCOMPARE(bigRows[0].value1, QStringLiteral("平面磨床 / GRINDER_01"));
        // An active fault shows its fault status alone, although maintenanceStatus is still
        // "pending" here. The cleared record above shows both parts.
        QCOMPARE(bigRows[0].value2, QStringLiteral("機台故障中"));
    }

    void inputsCarryTheTextsAsGiven()
    {
        const MachineFaultHandbookInput input = machineFaultHandbookInput(
            lathe42(), {QStringLiteral(" a "), QStringLiteral("b"), QStringLiteral("c")}, {}, {});
        QCOMPARE(input.title, QStringLiteral("故障維修紀錄"));
        QCOMPARE(input.sheetName, input.title);
        // The blanks around the text survive, so the input is not trimmed on the way.
        QCOMPARE(input.faultReasonText, QStringLiteral(" a "));
        QCOMPARE(input.faultPhotosHeading, QStringLiteral("故障照片（固定最多 3 張）"));
        // The placeholder still holds {n} and its line break at this stage; no photo number has
        // been filled in.
        QCOMPARE(input.photoPlaceholder, QStringLiteral("照片 {n}\n尚未上傳"));
    }

    void fileName_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "LATHE_01"
                               << "故障維修紀錄_LATHE_01_42_20260303.xlsx";
        QTest::newRow("unsafe") << "A/B\\C:D*E?F\"G<H>I|J\tK"
                                << "故障維修紀錄_A_B_C_D_E_F_G_H_I_J_K_42_20260303.xlsx";
    }
    void fileName()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        MachineFaultRecord record = lathe42();
        record.machineCode = code;
        // The date is passed in, so the result does not depend on the day of the run. The id stays
        // unpadded here, unlike the MF number in the header rows.
        QCOMPARE(machineFaultHandbookFileName(record, QDate(2026, 3, 3)), name);
    }

    void handbookTakesTheThreeEarliestUploads()
    {
        MachineFaultRecord record = lathe42();
        // Photo 3 is the earliest dated one but has another type. Photo 4 has no upload time and
        // goes first, 2 and 5 share 08:00 and keep this order, and 1 from 10:00 comes fourth,
        // beyond the limit of three.
        record.photos = {photo(1, "error", QStringLiteral("2026-03-03 10:00:00")),
                         photo(2, "error", QStringLiteral("2026-03-03 08:00:00")),
                         photo(3, "repair", QStringLiteral("2026-03-03 07:00:00")), photo(4, "error", std::nullopt),
                         photo(5, "error", QStringLiteral("2026-03-03 08:00:00"))};
        std::vector<long long> ids;
        for (const MachineFaultPhoto& chosen : machineFaultHandbookPhotos(record, QStringLiteral("error"))) {
            ids.push_back(chosen.id);
        }
        QCOMPARE(ids, (std::vector<long long>{4, 2, 5}));
    }

    void photoNamesAndMessages()
    {
        // A name of blanks counts as none, so the id stands in for it as "#12".
        QCOMPARE(machineFaultPhotoName(photo(12, "error", std::nullopt, "  ")), QStringLiteral("#12"));
        QCOMPARE(machineFaultPhotoName(photo(12, "error", std::nullopt, " broken.jpg ")), QStringLiteral("broken.jpg"));
        QCOMPARE(machineFaultExportSuccessMessage({}), QStringLiteral("匯出成功"));
        // Photos that could not be embedded do not turn the export into a failure. The success
        // text stays and their names follow on a second line.
        QCOMPARE(machineFaultExportSuccessMessage({QStringLiteral("#12"), QStringLiteral("broken.jpg")}),
                 QStringLiteral("匯出成功\n以下照片未能匯入 Excel: #12, broken.jpg"));
    }

    void workTypesOnDetailAndCard_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("label");
        QTest::newRow("setup") << "setup"
                               << "架機";
        QTest::newRow("sample") << "sample"
                                << "打樣";
        QTest::newRow("production") << "production"
                                    << "生產作業";
        // What the client itself sends for a fault reported at a machine without a run.
        QTest::newRow("idle") << "idle"
                              << "空閒";
        QTest::newRow("empty") << ""
                               << "空閒";
        // An unknown type is shown as it came, so a new server value stays visible instead of
        // turning into the idle label.
        QTest::newRow("weird") << "weird"
                               << "weird";
    }
    void workTypesOnDetailAndCard()
    {
        QFETCH(QString, type);
        QFETCH(QString, label);
        QCOMPARE(machineFaultWorkTypeLabel(type), label);
    }

    void machineCodesAreTheSortedUnion()
    {
        MachineFaultRecord outside;
        outside.machineCode = QStringLiteral("GRINDER_01");
        MachineFaultRecord known;
        known.machineCode = QStringLiteral("LATHE_01");
        MachineFaultRecord blank;
        // The 23 codes fit the 22 machine keys counted in screenKeysEndWithTheFooter plus
        // GRINDER_01. An empty code from the blank record would sort first and break the check of
        // codes.first().
        const QStringList codes = machineFaultMachineCodes({outside, known, blank});
        QCOMPARE(codes.size(), 23);
        QCOMPARE(codes.first(), QStringLiteral("GRINDER_01"));
        QVERIFY(std::is_sorted(codes.begin(), codes.end()));
        // Without a name the code fills both places.
        QCOMPARE(machineFaultMachineOption(QStringLiteral("GRINDER_01")), QStringLiteral("GRINDER_01 (GRINDER_01)"));
        // A machine outside the catalogue is named as its records name it.
        outside.machineName = QStringLiteral("平面磨床");
        // Records without a machine name add no entry, so just one of the three appears.
        const QHash<QString, QString> names = machineFaultMachineNames({blank, outside, known});
        QCOMPARE(names, (QHash<QString, QString>{{QStringLiteral("GRINDER_01"), QStringLiteral("平面磨床")}}));
        QCOMPARE(machineFaultMachineOption(QStringLiteral("GRINDER_01"), names.value(QStringLiteral("GRINDER_01"))),
                 QStringLiteral("平面磨床 (GRINDER_01)"));
    }

    void historyOrdersByRepairDateThenId()
    {
        std::vector<MachineFaultRecord> records(3);
        records[0].id = 3;
        records[0].repairDate = QStringLiteral("2026-01-05");
        records[1].id = 9;
        records[1].repairDate = QStringLiteral("2026-01-05");
        records[2].id = 4;
        // With equal repair dates the higher id goes first, so 9 precedes 3. The record without a
        // repair date goes last, even though its id 4 is above 3.
        sortByRepairDate(records);
        QCOMPARE(records[0].id, 9LL);
        QCOMPARE(records[1].id, 3LL);
        QCOMPARE(records[2].id, 4LL);
    }

    void screenKeysEndWithTheFooter()
    {
        const QStringList& keys = machineFaultScreenTextKeys();
        // The order is 116 language keys, 22 machine keys and 2 footer keys. Index 116 below is
        // therefore the first machine key, and a key added to the language list moves both this
        // sum and that index.
        QCOMPARE(keys.size(), 116 + 22 + 2);
        QCOMPARE(keys.first(), QStringLiteral("back_previous"));
        QCOMPARE(keys.at(116), QStringLiteral("machine_LATHE_01"));
        QCOMPARE(keys.last(), QStringLiteral("back_system_home"));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated .moc has to be included after the
// class definition; without it the meta-object code would be undefined.
TOVRA_TEST(MachineFaultHandbookExportTest)
#include "machine_fault_handbook_export_test.moc"
