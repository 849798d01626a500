/*
 * Checks the dialog that corrects a batch's quantities: what its two fields show on opening, and
 * which message key refuses what is typed. The tables feed dialogs built without a parent, whose
 * fields are read or set directly, so no server takes part. A last case draws the themed dialog
 * for a screenshot.
 */
#include "core/l10n/app_text.h"
#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "ui/jobs/edit_batch_dialog.h"
#include "ui/toolkit/theme.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

class EditBatchDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each data row, so no row sees texts that an earlier one left in
    // AppText.
    void init() { AppText::clear(); }

    void startsWithTheBatchsQuantities_data()
    {
        QTest::addColumn<QByteArray>("batch");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("ng");
        QTest::newRow("numbers") << QByteArray(R"({"planned_qty":30,"ng_qty":2})") << "30"
                                 << "2";
        // Opening does not judge the values: the leading space and the "x" reach the fields
        // unchanged.
        QTest::newRow("texts, untrimmed") << QByteArray(R"({"planned_qty":" 30","ng_qty":"x"})") << " 30"
                                          << "x";
        QTest::newRow("missing and null") << QByteArray(R"({"ng_qty":null})") << "0"
                                          << "0";
    }
    void startsWithTheBatchsQuantities()
    {
        QFETCH(QByteArray, batch);
        QFETCH(QString, qty);
        QFETCH(QString, ng);
        EditBatchDialog dialog(Json::parse(batch.toStdString()), nullptr);
        QCOMPARE(dialog.qtyField()->text(), qty);
        QCOMPARE(dialog.ngField()->text(), ng);
    }

    // The checks in their order, as the inputs are typed.
    void checks_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("ng");
        QTest::addColumn<QString>("refusal"); // empty: sent
        QTest::newRow("NG empty") << "10"
                                  << ""
                                  << "ng_must_not_negative";
        QTest::newRow("NG 0") << "10"
                              << "0"
                              << "";
        // The bound is inclusive: 10 NG out of 10 passes, while 11 is refused below.
        QTest::newRow("NG equal") << "10"
                                  << "10"
                                  << "";
        QTest::newRow("NG above") << "10"
                                  << "11"
                                  << "ng_exceeds_processed";
        QTest::newRow("quantity 0") << "0"
                                    << "0"
                                    << "processing_qty_must_positive";
        // Both inputs are bad here; the quantity's key is expected, so the quantity must be
        // checked before the NG count.
        QTest::newRow("quantity no integer, NG negative") << "1.5"
                                                          << "-1"
                                                          << "processing_qty_must_positive";
        // The spaces around 10 do not fail the quantity, or its key would come first.
        QTest::newRow("NG negative") << " 10 "
                                     << "-1"
                                     << "ng_must_not_negative";
        // A whole value written with a decimal point is still refused.
        QTest::newRow("NG decimal") << "10"
                                    << "1.0"
                                    << "ng_must_not_negative";
    }
    void checks()
    {
        QFETCH(QString, qty);
        QFETCH(QString, ng);
        QFETCH(QString, refusal);
        EditBatchDialog dialog(Json::object(), nullptr);
        dialog.qtyField()->setText(qty);
        dialog.ngField()->setText(ng);
        // An accepted correction has no key; value_or turns that into the empty text of the "sent"
        // rows.
        QCOMPARE(dialog.correction().refusalKey().value_or(QString()), refusal);
    }

    void screenshot()
    {
        applyTovraTheme(*qApp);
        EditBatchDialog dialog(Json::parse(R"({"planned_qty":30,"ng_qty":2})"), nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        saveScreenshot(dialog, QStringLiteral("edit_batch_dialog.png"));
    }
};

TOVRA_TEST(EditBatchDialogTest)
#include "edit_batch_dialog_test.moc"
