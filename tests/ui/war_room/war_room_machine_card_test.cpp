/*
 * Checks when a WarRoomMachineCard reports that it was opened, and when setValues() reports a
 * change. Cards are filled from one set of sample values that differ by machine code; the code
 * decides whether mouse and keys emit opened and whether the card takes the focus.
 */
#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "ui/war_room/war_room_machine_card.h"

#include <QSignalSpy>
#include <QTest>

namespace {

WarRoomCardValues values(const char* code)
{
    WarRoomCardValues out;
    out.machineCode = QString::fromUtf8(code);
    out.title = QStringLiteral("銑床 09");
    out.status = WarRoomStatus::fault;
    out.statusLabel = QStringLiteral("機台故障");
    // The second line is 2000 characters with no space to break at, far more than a card 300 wide
    // can show on a line.
    out.bodyLines = QStringList{QStringLiteral("製令編號：C240209"), QString(2000, QLatin1Char('x'))};
    out.maintenanceLine = QStringLiteral("維修狀態：維修中");
    out.elapsedLine = QStringLiteral("持續時間：1 小時 1 分鐘");
    return out;
}

} // namespace

class WarRoomMachineCardTest : public QObject {
    Q_OBJECT

private slots:
    void onlyACardWithACodeOpens_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("opens");
        QTest::newRow("with a code") << "MILL_09" << 1;
        QTest::newRow("without") << "" << 0;
    }
    void onlyACardWithACodeOpens()
    {
        QFETCH(QString, code);
        QFETCH(int, opens);
        WarRoomMachineCard card;
        card.resize(300, WarRoomMachineCard::kHeight);
        card.setValues(values(code.toUtf8().constData()));
        card.show();
        QSignalSpy opened(&card, &WarRoomMachineCard::opened);
        QTest::mouseClick(&card, Qt::LeftButton);
        QTest::mouseClick(&card, Qt::RightButton);
        // One click with each button, yet a single signal is expected.
        QCOMPARE(opened.size(), opens);
        QTest::keyClick(&card, Qt::Key_Enter);
        QTest::keyClick(&card, Qt::Key_Space);
        // The count runs on from the clicks: 1 from the mouse and 1 from the two keys together, so
        // only one of Enter and Space may open the card. Without a code it stays 0.
        QCOMPARE(opened.size(), 2 * opens);
        if (opens) {
            QCOMPARE(opened.first().first().toString(), code);
            QCOMPARE(card.focusPolicy(), Qt::StrongFocus);
            saveScreenshot(card, QStringLiteral("war_room_card.png"));
        } else {
            QCOMPARE(card.focusPolicy(), Qt::NoFocus);
        }
    }

    void equalValuesChangeNothing()
    {
        WarRoomMachineCard card;
        QVERIFY(card.setValues(values("A")));
        QVERIFY(!card.setValues(values("A")));
        // Only the elapsed time differs, so the comparison inside setValues() has to cover that
        // field too.
        WarRoomCardValues other = values("A");
        other.elapsedLine = QStringLiteral("持續時間：1 小時 2 分鐘");
        QVERIFY(card.setValues(other));
        QCOMPARE(card.values(), other);
    }
};

TOVRA_TEST(WarRoomMachineCardTest)
#include "war_room_machine_card_test.moc"
