/*
 * Checks how text typed into the count dialog is read as a count, by passing typed() to an NgCount
 * for each row of the table.
 */
#include "core/exception/ng_count_limit.h"
#include "support/test_registry.h"
#include "ui/exception/ng_count_dialog.h"

#include <QLineEdit>
#include <QTest>

class NgCountDialogTest : public QObject {
    Q_OBJECT
private slots:
    void typedCounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<long long>("count"); // -1: none
        QTest::newRow("zero") << "0" << 0LL;
        QTest::newRow("blanks around") << " 12 " << 12LL;
        QTest::newRow("plus sign") << "+4" << 4LL;
        QTest::newRow("negative") << "-3" << -1LL;
        QTest::newRow("text") << "abc" << -1LL;
        QTest::newRow("decimal") << "1.5" << -1LL;
        QTest::newRow("empty") << "" << -1LL;
        // The text lies above 9223372036854775807, the largest signed 64-bit value, and has to be
        // refused, not cut to fit.
        QTest::newRow("beyond 64 bits") << "99999999999999999999" << -1LL;
    }
    void typedCounts()
    {
        QFETCH(QString, typed);
        QFETCH(long long, count);
        NgCountDialog dialog(nullptr);
        QCOMPARE(dialog.field()->text(), QStringLiteral("0"));
        dialog.field()->setText(typed);
        // A batch's end takes 0 or more; anything else is no count of pieces.
        const NgCountRuling read = NgCount(std::nullopt, 0).total(dialog.typed());
        // A missing count becomes -1 so that one column holds both outcomes; a real count is 0 or
        // more, so the two cannot be confused.
        QCOMPARE(read.count ? read.count->value() : -1, count);
    }
};

TOVRA_TEST(NgCountDialogTest)
#include "ng_count_dialog_test.moc"
