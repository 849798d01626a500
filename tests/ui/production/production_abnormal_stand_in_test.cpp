#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "support_ui/stand_in_scene.h"
#include "ui/main/home_openers.h"
#include "ui/navigation/app_navigation.h"
#include "ui/production/production_abnormal_support.h"
#include "ui/toolkit/multi_line_field.h"

#include <QPlainTextEdit>
#include <QTest>

namespace {

// The first card with that reason, and that status word when one is given.
QWidget* cardWithReason(QWidget* page, const QString& reason, const QString& status = {})
{
    // Each card must show exactly one visible label with the wanted text, as whole lists are
    // compared. An empty status accepts any card with the reason; null means no card matched.
    for (QWidget* card : abnormalCards(page)) {
        if (abnormalLabelTexts(card, "reasonLabel") == QStringList{reason}
            && (status.isEmpty() || abnormalLabelTexts(card, "statusWord") == QStringList{status})) {
            return card;
        }
    }
    return nullptr;
}

} // namespace

// The abnormal history and detail against the stand-in's seeded pauses, drawn to look at.
class ProductionAbnormalStandInTest : public QObject {
    Q_OBJECT
private slots:
    void theTechnicianOpensTheHistoryFromTheGridAndOnlyReads()
    {
        StandInScene scene(QSize(900, 2000));
        setAppNavigator(&scene.navigator);
        openHomeFirstScreen(QStringLiteral("production_abnormal_history"), standInSession("T001", "tech123"),
                            &scene.navigator);
        QCOMPARE(scene.navigator.topName(), QStringLiteral("production_abnormal_history"));
        auto* page = qobject_cast<ProductionAbnormalHistoryPage*>(scene.navigator.topPage());
        QVERIFY(page);
        QTRY_COMPARE(abnormalCards(page).size(), 12);
        const QStringList words = abnormalLabelTexts(page, "statusWord");
        QCOMPARE(words.count(appText("abnormal_history_open")), 3);
        QCOMPARE(words.count(appText("abnormal_history_closed")), 9);
        // The history is open to this user, yet even the ended pauses offer no deletion.
        QVERIFY(page->findChildren<QToolButton*>(QStringLiteral("deleteRecordButton")).isEmpty());
        // The code outside the list shows by its key.
        QVERIFY(cardWithReason(page, QStringLiteral("prod_abnormal_reason_coolant_leak")));
        saveScreenshot(scene.navigator, QStringLiteral("production_abnormal_history.png"));
        // The navigator belongs to the scene, which ends with this test; the application-wide
        // pointer must not outlive it.
        setAppNavigator(nullptr);
    }

    void theAdminCorrectsAndDeletesAnEndedPause()
    {
        StandInScene scene(QSize(900, 1100));
        auto* page = new ProductionAbnormalHistoryPage(standInSession("A001", "admin123"));
        appPageRouteDetached(&scene.navigator, page);
        QTRY_COMPARE(abnormalCards(page).size(), 12);
        // One button for each ended pause: 12 shown less the 3 open ones.
        QCOMPARE(page->findChildren<QToolButton*>(QStringLiteral("deleteRecordButton")).size(), 9);
        saveScreenshot(scene.navigator, QStringLiteral("production_abnormal_history_admin.png"));

        // The broken tool of three days ago was corrected once already.
        QWidget* broken =
            cardWithReason(page, appText("prod_abnormal_reason_tool_break"), appText("abnormal_history_closed"));
        QVERIFY(broken);
        QTest::mouseClick(broken, Qt::LeftButton, {}, QPoint(120, 20));
        QTRY_VERIFY(qobject_cast<ProductionAbnormalDetailPage*>(scene.navigator.topPage()));
        auto* detail = qobject_cast<ProductionAbnormalDetailPage*>(scene.navigator.topPage());
        // Waits for the detail to be loaded: the one seeded correction appears only with the
        // reply. Saving another must bring the count to 2.
        QTRY_COMPARE(abnormalLabelTexts(detail, "auditReason").size(), 1);
        QVERIFY(abnormalLabelTexts(detail, "detailLine").contains(abnormalLine({{"setup_machine_no", "一號車床"}})));
        QVERIFY(abnormalLabelTexts(detail, "statusWord") == QStringList{appText("abnormal_history_closed")});
        saveScreenshot(scene.navigator, QStringLiteral("production_abnormal_detail.png"));

        detail->findChild<QToolButton*>(QStringLiteral("editButton"))->click();
        QDialog* dialog = visibleDialog(detail, "abnormalCorrectionDialog");
        QVERIFY(dialog);
        // The reason typed here is what the new audit entry must show, and that entry is expected
        // last in the list.
        dialog->findChild<MultiLineField*>(QStringLiteral("correctionReasonField"))
            ->input()
            ->setPlainText(QStringLiteral(u"補上刀號"));
        // Gives the dialog time to settle before it is drawn, as a grab taken at once could catch
        // an unfinished layout.
        QTest::qWait(100); // laid out at its shown size
        saveScreenshot(*dialog, QStringLiteral("production_abnormal_edit_dialog.png"));
        dialog->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
        QTRY_COMPARE(abnormalLabelTexts(detail, "auditReason").size(), 2);
        QCOMPARE(abnormalLabelTexts(detail, "auditReason").last(), QStringLiteral(u"補上刀號"));
        saveScreenshot(scene.navigator, QStringLiteral("production_abnormal_detail_corrected.png"));

        scene.navigator.pop();
        QTRY_COMPARE(scene.navigator.topPage(), static_cast<QWidget*>(page));
        // Going back reloads the history. The deletion waits until no load is running and all 12
        // cards are there, because a button taken earlier could belong to a card about to be
        // replaced.
        QTRY_VERIFY(ProductionAbnormalHistoryPageProbe::idle(page) && abnormalCards(page).size() == 12);
        abnormalCards(page).last()->findChild<QToolButton*>(QStringLiteral("deleteRecordButton"))->click();
        pressInDialog(page, "confirmDialog", "confirmButton");
        QTRY_COMPARE(scene.snack(), appText("abnormal_history_delete_success"));
        // The seed's 12 less the deleted one, which also shows that the page loaded again after
        // the deletion.
        QTRY_COMPARE(abnormalCards(page).size(), 11);
    }
};

TOVRA_TEST(ProductionAbnormalStandInTest)
#include "production_abnormal_stand_in_test.moc"
