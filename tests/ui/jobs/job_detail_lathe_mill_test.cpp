#include "core/auth/session.h"
#include "core/l10n/app_text.h"
#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "support_ui/stand_in_scene.h"
#include "ui/jobs/job_detail_page.h"
#include "ui/jobs/job_detail_process_card.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>

namespace {

// The cards of the page once its order has loaded (a redraw deletes the old ones later).
QList<JobDetailProcessCard*> loadedCards(QWidget* page, int count)
{
    QList<JobDetailProcessCard*> shown;
    const bool loaded = QTest::qWaitFor(
        [&] {
            // The lambda runs once per poll, so cards gathered in an earlier round must be
            // dropped; they may have been replaced by a redraw since.
            shown.clear();
            for (JobDetailProcessCard* card : page->findChildren<JobDetailProcessCard*>()) {
                // Cards replaced by a redraw can still be children of the page until they are
                // deleted; leaving out hidden ones keeps them from being counted.
                if (!card->isHidden()) {
                    shown << card;
                }
            }
            return shown.size() == count;
        },
        5000);
    // After a timeout the list is empty, so the caller's size check fails before any card is
    // indexed.
    return loaded ? shown : QList<JobDetailProcessCard*>{};
}

QStringList labelTexts(QWidget* card)
{
    QStringList out;
    for (QLabel* label : card->findChildren<QLabel*>()) {
        // Asks whether the label would show if the card did, so the result does not depend on the
        // page being on screen, while labels in hidden sections are left out.
        if (label->isVisibleTo(card)) {
            out << label->text();
        }
    }
    return out;
}

} // namespace

// The seeded lathe and mill orders on the work-order detail: the cards show the setup gate.
class JobDetailLatheMillTest : public QObject {
    Q_OBJECT
private slots:
    void seededLatheAndMillOrders()
    {
        StandInScene scene(QSize(1280, 720));
        auto* page = new JobDetailPage(QStringLiteral("JC20261102-021"), Session{.role = QStringLiteral("office")});
        scene.navigator.pushDetached(page);
        QList<JobDetailProcessCard*> cards = loadedCards(page, 3);
        QCOMPARE(cards.size(), 3);
        // The column is built before the texts load; its heading still takes the server's text.
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("processProgressHeading"))->text(),
                 QStringLiteral("製程進度"));
        JobDetailProcessCard* lathe = cards[1];
        if (!lathe->isOpen()) {
            lathe->toggle();
        }
        // Polls until the gate view is in the opened card; the snapshot of texts below is taken
        // once and would miss labels added later.
        QTRY_VERIFY(labelTexts(lathe).contains(appText("erp_production_stage_records")));
        const QStringList shown = labelTexts(lathe);
        const QString inProgress = appText("setup_in_progress");
        // Compares with the literal text, so the checks below cannot pass merely because both
        // sides show the same bare key.
        QCOMPARE(inProgress, QStringLiteral(u"架機中"));
        // Joined into one string because the status may be part of a longer label.
        QVERIFY2(shown.join('\n').contains(inProgress), qPrintable(shown.join(" | ")));
        // The headline stays under the status; the open card shows the gate view.
        QVERIFY(shown.contains(appText("setup_stage_progress") + QStringLiteral("：1 / 3")));
        QVERIFY(shown.contains(appText("erp_current_setup_stage")));
        QVERIFY(shown.contains(appText("setup_mode") + QStringLiteral("：") + appText("setup_mode_production")));
        QVERIFY(shown.contains(appText("erp_production_stage_records")));
        // Stage 1's completed runs on demand: three boxes, one corrected.
        auto* details = lathe->findChild<QPushButton*>(QStringLiteral("productionDetailsButton"));
        QVERIFY(details);
        details->click();
        QTRY_COMPARE(lathe->findChildren<QFrame*>(QStringLiteral("completedRunBox")).size(), 3);
        const QStringList withRuns = labelTexts(lathe);
        QCOMPARE(withRuns.count(appText("prod_qty_modified")), 1);
        QCOMPARE(lathe->findChildren<QFrame*>(QStringLiteral("completedRunBox")).size(), 3);
        auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("jobDetailScroll"));
        // Scrolls so that the lathe card starts 40 pixels below the top of the view in the
        // screenshot.
        scroll->verticalScrollBar()->setValue(lathe->y() - 40);
        QCoreApplication::processEvents();
        saveScreenshot(scene.navigator, QStringLiteral("job_detail_lathe_setup_1280x720.png"));
        scene.navigator.pop(false);

        auto* sample = new JobDetailPage(QStringLiteral("JC20261103-005"), Session{.role = QStringLiteral("office")});
        scene.navigator.pushDetached(sample);
        // The search covers only the new page's children, so cards of the lathe order cannot add
        // to the two expected here.
        cards = loadedCards(sample, 2);
        QCOMPARE(cards.size(), 2);
        QVERIFY(labelTexts(cards[1]).join('\n').contains(appText("setup_erp_complete")));
        QCoreApplication::processEvents();
        saveScreenshot(scene.navigator, QStringLiteral("job_detail_mill_sample_1280x720.png"));
    }
};

// As the class uses Q_OBJECT inside a .cpp, its .moc has to follow the definition.
TOVRA_TEST(JobDetailLatheMillTest)
#include "job_detail_lathe_mill_test.moc"
