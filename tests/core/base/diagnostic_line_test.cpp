#include "core/base/diagnostic_line.h"
#include "support/stdout_capture.h"
#include "support/test_registry.h"

#include <QLoggingCategory>
#include <QTest>

class DiagnosticLineTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QLoggingCategory::setFilterRules(QString()); }

    // Printing lines are on unless a rule turns their area off; other areas keep theirs.
    void areaRulesSwitchLines_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("default") << QString() << QStringList{"printing line", "tasks line"};
        QTest::newRow("printing off") << QStringLiteral("tovra.printing.info=false") << QStringList{"tasks line"};
        QTest::newRow("all tovra off") << QStringLiteral("tovra.*=false") << QStringList{};
    }
    void areaRulesSwitchLines()
    {
        QFETCH(QString, rules);
        QFETCH(QStringList, expected);
        QLoggingCategory::setFilterRules(rules);
        StdoutCapture capture;
        writeDiagnosticLine(lcPrinting(), QStringLiteral("printing line"));
        writeDiagnosticLine(lcTasks(), QStringLiteral("tasks line"));
        QCOMPARE(capture.lines(), expected);
    }

    // A line per request would flood a shop-floor PC: the network area is turned on by hand.
    void networkDebugLinesAreOffUntilTurnedOn()
    {
        QVERIFY(!lcNetwork().isDebugEnabled());
        QVERIFY(lcNetwork().isWarningEnabled());
        QLoggingCategory::setFilterRules(QStringLiteral("tovra.network.debug=true"));
        QVERIFY(lcNetwork().isDebugEnabled());
    }
};

TOVRA_TEST(DiagnosticLineTest)

#include "diagnostic_line_test.moc"
