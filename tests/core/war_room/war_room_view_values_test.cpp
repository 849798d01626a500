/*
 * Checks the step from war room records to what the board and the detail show: durations, status
 * labels and colors, tile counts, the sorted sections of cards, the lines on a card and the number
 * of grid columns. A status text is first mapped to a WarRoomStatus and then to a style, whose
 * label key appText resolves. The machines are built by a small helper with the fields that
 * grouping and sorting depend on, and other fields are set where a test needs them. The recurring
 * question is when a value is left out and when it is shown as empty or zero.
 */
#include "core/l10n/app_text.h"
#include "core/war_room/war_room_view_values.h"
#include "support/test_registry.h"

#include <QTest>

#include <algorithm>

namespace {

WarRoomMachine machine(const char* code, long long sortOrder, const char* kind = "lathe")
{
    // Fields not set here keep their defaults, so a test that needs a name, status or occupancy
    // has to add it. The kind lathe puts a machine into the first section.
    WarRoomMachine out;
    out.code = QString::fromUtf8(code);
    out.sortOrder = sortOrder;
    out.kind = QString::fromUtf8(kind);
    return out;
}

QStringList codesOf(const std::vector<WarRoomBoardCard>& cards)
{
    QStringList codes;
    for (const WarRoomBoardCard& card : cards) {
        // A card without a code is listed by its title, so it does not vanish into an empty string
        // in the comparison.
        codes << (card.values.machineCode.isEmpty() ? card.values.title : card.values.machineCode);
    }
    return codes;
}

} // namespace

class WarRoomViewValuesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function and each data row, so texts loaded elsewhere
    // cannot change the Chinese labels that are expected below.
    void init() { AppText::clear(); }

    void durationsInWholeUnits_data()
    {
        QTest::addColumn<long long>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0LL << "0 分鐘";
        QTest::newRow("59 s") << 59LL << "0 分鐘";
        // Seconds are cut off, not rounded: 90 s is one and a half minutes and shows 1.
        QTest::newRow("90 s") << 90LL << "1 分鐘";
        QTest::newRow("just under an hour") << 3599LL << "59 分鐘";
        QTest::newRow("an hour") << 3600LL << "1 小時 0 分鐘";
        QTest::newRow("3,660 s") << 3660LL << "1 小時 1 分鐘";
        // Hours are the largest unit and do not turn into days: 90061 = 25 x 3600 + 61, which
        // leaves 1 minute and a second that is dropped.
        QTest::newRow("a day and more") << 90061LL << "25 小時 1 分鐘";
        QTest::newRow("negative") << -30LL << "0 分鐘";
        // The least long long has no positive counterpart, so code that negated it would overflow;
        // it must count as 0 like other negative values.
        QTest::newRow("least") << std::numeric_limits<long long>::min() << "0 分鐘";
    }
    void durationsInWholeUnits()
    {
        QFETCH(long long, seconds);
        QFETCH(QString, text);
        QCOMPARE(warRoomDuration(seconds), text);
    }

    void statusGroupsChooseTheirStyle_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("color");
        QTest::newRow("production") << "production"
                                    << "生產中"
                                    << "#2e7d32";
        QTest::newRow("setup") << "setup"
                               << "架機／打樣中"
                               << "#1565c0";
        QTest::newRow("abnormal") << "abnormal"
                                  << "生產異常暫停"
                                  << "#ef6c00";
        QTest::newRow("fault") << "fault"
                               << "機台故障"
                               << "#c62828";
        QTest::newRow("awaiting resume") << "awaiting_resume"
                                         << "等待恢復作業"
                                         << "#f9a825";
        QTest::newRow("disabled") << "disabled"
                                  << "停用"
                                  << "#616161";
        // A group the program does not know is shown as idle, gray, just like a missing one, so a
        // new server value does not break the board.
        QTest::newRow("unknown text") << "calibrating"
                                      << "空閒"
                                      << "#757575";
        QTest::newRow("missing") << ""
                                 << "空閒"
                                 << "#757575";
        QTest::newRow("blanks around") << " fault "
                                       << "空閒"
                                       << "#757575"; // the board takes it exactly
    }
    void statusGroupsChooseTheirStyle()
    {
        QFETCH(QString, group);
        QFETCH(QString, label);
        QFETCH(QString, color);
        // The table covers both steps at once: the text picks the status, and the status picks the
        // label key and the color.
        const WarRoomStatusStyle style = warRoomStatusStyle(warRoomStatusOf(group));
        QCOMPARE(appText(style.labelKey), label);
        QCOMPARE(style.color.name(), color);
    }

    void theDetailTrimsTheGroup()
    {
        // Unlike the board, which shows this same text as idle, the detail removes the blanks
        // first and finds the fault.
        QCOMPARE(warRoomStatusLabel(QStringLiteral(" fault ")), QStringLiteral("機台故障"));
        QCOMPARE(warRoomStatusLabel(QString()), QStringLiteral("空閒"));
    }

    void tilesLeaveOutDisabled()
    {
        // Six different numbers make a mix-up visible: if two tiles read each other's count, the
        // list below would no longer run from 1 to 6.
        const WarRoomSummary summary{1, 2, 3, 4, 5, 6};
        QVERIFY(std::find(kWarRoomTileStatuses.begin(), kWarRoomTileStatuses.end(), WarRoomStatus::disabled)
                == kWarRoomTileStatuses.end());
        QList<long long> counts;
        for (WarRoomStatus status : kWarRoomTileStatuses) {
            counts << warRoomSummaryCount(summary, status);
        }
        QCOMPARE(counts, (QList<long long>{1, 2, 3, 4, 5, 6}));
    }

    void departmentsGroupAndSortTheMachines()
    {
        // The sort orders are chosen to tell numbers from text: as text, 10 would come before 2,
        // but L-9 with 10 must be last. L-10 and L-2 share the 2 to force a tie, and -1 must come
        // ahead of 0.
        std::vector<WarRoomMachine> machines{
            machine("L-10", 2),
            machine("L-2", 2),
            machine("L-9", 10),
            machine("L-1", -1),
            machine("L-0", 0),
            machine("L-3", 1),
            machine("M-1", 5, "mill"),
            machine("D-1", 1, "drill"),
            machine("G-1", 0, "grinder"),
            machine("X-1", 0, ""),
            machine("Lathe", 0, "Lathe"),
        };
        const WarRoomBoardSections sections = warRoomBoardSections(machines);
        // Numeric order, ties by code as text (L-10 before L-2); no sort order counts 0.
        QCOMPARE(codesOf(sections[0]), (QStringList{"L-1", "L-0", "L-3", "L-10", "L-2", "L-9"}));
        // Mill and drill share the second section, and sort order 1 puts D-1 ahead of M-1 with 5.
        QCOMPARE(codesOf(sections[1]), (QStringList{"D-1", "M-1"}));
        // Everything else lands in the third section, including an empty kind and Lathe with a
        // capital, since the kind is matched exactly. All three have sort order 0, so the code
        // decides.
        QCOMPARE(codesOf(sections[2]), (QStringList{"G-1", "Lathe", "X-1"}));

        // A section without machines stays in the result as an empty one, so the indexes keep
        // their meaning.
        QVERIFY(warRoomBoardSections({machine("M-1", 0, "mill")})[0].empty());
    }

    void cardsKeepTheirKeyByCodeElseByPosition()
    {
        // Two machines without a code and two that share the code A: the cases in which a key made
        // of the code alone would clash.
        WarRoomMachine unnamed = machine("", 0, "x");
        unnamed.name = QStringLiteral("檢測台");
        WarRoomMachine second = unnamed;
        second.name = QStringLiteral("包裝台");
        const std::vector<WarRoomMachine> machines{unnamed, machine("A", 0, "x"), second, machine("A", 0, "x")};
        const WarRoomBoardSections sections = warRoomBoardSections(machines);
        QStringList keys;
        for (const WarRoomBoardCard& card : sections[2]) {
            keys << card.key;
        }
        QCOMPARE(keys.size(), 4);
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), 4);
        // Sorting again after a change of order gives each machine the key it had.
        const std::vector<WarRoomMachine> reordered{machine("A", 0, "x"), unnamed, machine("A", 0, "x"), second};
        const WarRoomBoardSections again = warRoomBoardSections(reordered);
        for (const WarRoomBoardCard& card : again[2]) {
            // The two machines with code A are equal in all fields, so nothing could show which of
            // them a key belongs to; they are passed over.
            if (!card.values.machineCode.isEmpty()) {
                continue;
            }
            // The card with the same key in the first result must carry the same title, which
            // means that the key still belongs to the same machine.
            const auto same = std::find_if(sections[2].begin(), sections[2].end(),
                                           [&card](const WarRoomBoardCard& other) { return other.key == card.key; });
            QVERIFY(same != sections[2].end());
            QCOMPARE(same->values.title, card.values.title);
        }
    }

    void aCardShowsWhatIsThere()
    {
        WarRoomMachine full = machine("MILL_09", 0, "mill");
        full.statusGroup = QStringLiteral("abnormal");
        full.controlNo = QStringLiteral("C240209");
        full.processName = QStringLiteral("銑削");
        full.abnormalReasonLabelKey = QStringLiteral("prod_abnormal_reason_tool_break");
        // This sets the status to an empty text, which is not the same as leaving it unset: the
        // maintenance line then appears with its label and nothing behind it.
        full.maintenanceStatus = QString();
        full.elapsedSeconds = 3660;
        const WarRoomCardValues values = warRoomCardValues(full);
        QCOMPARE(values.title, QStringLiteral("MILL_09")); // no name: the code
        QCOMPARE(values.status, WarRoomStatus::abnormal);
        QCOMPARE(values.statusLabel, QStringLiteral("生產異常暫停"));
        // The drawing number and operator were not set, so their lines are left out and the others
        // move up.
        QCOMPARE(values.bodyLines, (QStringList{"製令編號：C240209", "製程：銑削"}));
        QCOMPARE(values.abnormalLine, QStringLiteral("異常原因：斷刀"));
        QCOMPARE(values.maintenanceLine, QStringLiteral("維修狀態："));
        QCOMPARE(values.elapsedLine, QStringLiteral("持續時間：1 小時 1 分鐘"));

        WarRoomMachine bare = machine("L-1", 0);
        bare.name = QStringLiteral("車床 1");
        bare.statusGroup = QStringLiteral("disabled");
        // A negative time gives no line at all, although warRoomDuration would turn it into 0
        // minutes.
        bare.elapsedSeconds = -5;
        const WarRoomCardValues plain = warRoomCardValues(bare);
        QCOMPARE(plain.title, QStringLiteral("車床 1"));
        QCOMPARE(plain.status, WarRoomStatus::disabled);
        QVERIFY(plain.bodyLines.isEmpty());
        QVERIFY(plain.abnormalLine.isEmpty() && plain.maintenanceLine.isEmpty() && plain.elapsedLine.isEmpty());
        bare.elapsedSeconds = 0;
        QVERIFY(warRoomCardValues(bare).elapsedLine.isEmpty());
        // The line depends on the seconds being above 0, not on the minutes shown: 59 s gives a
        // line that reads 0 minutes, while 0 s gives none.
        bare.elapsedSeconds = 59;
        QCOMPARE(warRoomCardValues(bare).elapsedLine, QStringLiteral("持續時間：0 分鐘"));
    }

    // An empty line in this table means that nothing is shown. Null, blank text and a plain 0, as
    // number or as text, count as nothing.
    void detailLinesLeaveOutNothingValues_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("line");
        QTest::newRow("null") << QByteArray("null") << "";
        QTest::newRow("empty") << QByteArray(R"("")") << "";
        QTest::newRow("blank") << QByteArray(R"("  ")") << "";
        QTest::newRow("zero") << QByteArray("0") << "";
        QTest::newRow("zero as text") << QByteArray(R"(" 0 ")") << "";
        QTest::newRow("number") << QByteArray("3") << "關：3";
        QTest::newRow("trimmed text") << QByteArray(R"(" C-1 ")") << "關：C-1";
        // The comparison is made on the text, not on the numeric value: 0.0 is not the text 0, so
        // it is shown.
        QTest::newRow("decimal zero") << QByteArray("0.0") << "關：0.0";
    }
    void detailLinesLeaveOutNothingValues()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, line);
        // An unset result and an empty line look the same after value_or, so this test does not
        // tell them apart.
        QCOMPARE(warRoomDetailLine(QStringLiteral("關"), Json::parse(value.toStdString())).value_or(QString()), line);
    }

    // The rows sit on both sides of the two limits: 1100 is the first width with three columns and
    // 600 the first with two. Below that there is one column, even at width 0, so the grid never
    // gets zero columns.
    void gridColumnsByWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("1400") << 1400 << 3;
        QTest::newRow("1100") << 1100 << 3;
        QTest::newRow("1099") << 1099 << 2;
        QTest::newRow("600") << 600 << 2;
        QTest::newRow("599") << 599 << 1;
        QTest::newRow("0") << 0 << 1;
    }
    void gridColumnsByWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(warRoomGridColumns(width), columns);
    }
};

TOVRA_TEST(WarRoomViewValuesTest)
#include "war_room_view_values_test.moc"
