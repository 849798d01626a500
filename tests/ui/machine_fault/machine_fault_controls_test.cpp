/*
 * Tests the fault banner and the two fault confirmations on bare widgets, with no server behind
 * them. The banner is given one state after another and its visible labels are read back. A
 * confirmation is started as a task, its dialog is looked up among the application's top-level
 * windows, a button is clicked, and the task's answer is awaited last.
 */
#include "support/await.h"
#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "ui/machine_fault/machine_fault_banner.h"
#include "ui/machine_fault/machine_fault_confirm.h"
#include "ui/toolkit/plain_text_label.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

QDialog* shownConfirm()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("confirmDialog") && widget->isVisible()) {
            return qobject_cast<QDialog*>(widget);
        }
    }
    return nullptr;
}

QStringList visibleTexts(const QWidget& widget)
{
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>()) {
        // Visibility is asked relative to the widget, so a label hidden inside it is left out.
        if (label->isVisibleTo(&widget)) {
            texts.append(label->text());
        }
    }
    return texts;
}

} // namespace

class MachineFaultControlsTest : public QObject {
    Q_OBJECT

private slots:
    void bannerShowsOnlyAnActiveFault()
    {
        QWidget page;
        auto* layout = new QVBoxLayout(&page);
        auto* banner = new MachineFaultBanner(&page);
        layout->addWidget(banner);
        layout->addStretch();
        page.resize(480, 200);
        page.show();
        // The page is shown by now, so the banner is hidden by its own choice until it is given an
        // active fault.
        QVERIFY(!banner->isVisible());

        banner->setFault(MachineFaultInfo{true, QStringLiteral("2026-03-03 08:15:42")});
        QVERIFY(banner->isVisible());
        // The start time is cut to minutes, not rounded: 08:15:42 shows as 08:15.
        QCOMPARE(visibleTexts(*banner), QStringList({"⚠ 機台故障中", "故障開始：2026-03-03 08:15"}));
        saveScreenshot(page, QStringLiteral("machine_fault_banner.png"));

        // An active fault without a start time keeps the headline and drops the second line.
        banner->setFault(MachineFaultInfo{true, std::nullopt});
        QCOMPARE(visibleTexts(*banner), QStringList({"⚠ 機台故障中"}));
        banner->setFault(MachineFaultInfo{});
        QVERIFY(!banner->isVisible());
    }

    void confirmationsAnswerByTheirButtons_data()
    {
        QTest::addColumn<bool>("clear");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("confirmText");
        // Each question is answered once with either button; its body and confirm label stay the
        // same, and only the expected answer follows the button.
        QTest::newRow("start, confirm") << false << "confirmButton" << true
                                        << "確定要將此機台設為故障並暫停目前作業嗎？"
                                        << "機台故障";
        QTest::newRow("start, cancel") << false << "cancelButton" << false << "確定要將此機台設為故障並暫停目前作業嗎？"
                                       << "機台故障";
        QTest::newRow("clear, confirm") << true << "confirmButton" << true << "確定機台故障已排除，要恢復作業嗎？"
                                        << "解除故障";
        QTest::newRow("clear, cancel") << true << "cancelButton" << false << "確定機台故障已排除，要恢復作業嗎？"
                                       << "解除故障";
    }
    void confirmationsAnswerByTheirButtons()
    {
        QFETCH(bool, clear);
        QFETCH(QString, button);
        QFETCH(bool, answer);
        QFETCH(QString, body);
        QFETCH(QString, confirmText);
        QWidget page;
        page.show();
        auto task = clear ? confirmMachineFaultClear(&page) : confirmMachineFaultStart(&page);
        // The dialog may need turns of the event loop to appear, so it is polled for before its
        // pointer is taken.
        QTRY_VERIFY(shownConfirm());
        QDialog* dialog = shownConfirm();
        QVERIFY(dialog->windowTitle().isEmpty());
        QVERIFY(visibleTexts(*dialog).contains(body));
        QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("confirmButton"))->text(), confirmText);
        QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"))->text(), QStringLiteral("取消"));
        // The click must come before the wait below: the task ends only with an answer, and nobody
        // else gives one.
        dialog->findChild<QPushButton*>(button)->click();
        QCOMPARE(awaitTask(std::move(task)), answer);
    }
};

TOVRA_TEST(MachineFaultControlsTest)
#include "machine_fault_controls_test.moc"
