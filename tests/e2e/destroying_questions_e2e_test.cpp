// Every question whose answer closes, voids, deletes, deactivates, revokes or clears, asked on
// its own screen against the stand-in: the answer is the theme's red button, cancel reads in the
// user's language and is what Return presses, and Return sends nothing. Pressing the answer
// then sends the write, so that "nothing sent" is looked for where it would show.
#include "e2e/destroying_questions.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"
#include "support_ui/destructive_confirmation.h"
#include "support_ui/dialog_sites.h"
#include "support_ui/screenshot.h"
#include "support_ui/shift_round.h"
#include "support_ui/visible_dialog.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>

#include <algorithm>

class DestroyingQuestionsEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void returnSendsNothing_data()
    {
        QTest::addColumn<int>("row");
        for (int row = 0; row < destroyingQuestions().size(); ++row) {
            QTest::newRow(destroyingQuestions().at(row).name) << row;
        }
    }
    void returnSendsNothing()
    {
        QFETCH(int, row);
        const DestroyingQuestion& question = destroyingQuestions().at(row);
        DestroyingQuestionScene scene;
        QVERIFY(scene.port > 0);
        QVERIFY(QTest::qWaitForWindowExposed(&scene.navigator));
        const Session session = standInSession("A001", "admin123");
        QVERIFY(!session.cookie.isEmpty());
        QWidget* page = question.screen(session, scene.standIn.state());
        scene.navigator.pushDetached(page);

        QAbstractButton* opener = waitForQuestionOpener(page, question.opener);
        QVERIFY2(opener, "the screen never offered the press that asks");
        if (question.redOpener) {
            QVERIFY(opener->property("destructive").toBool());
            QVERIFY(opener->property("filled").toBool() || opener->property("outlined").toBool());
        }
        QTest::mouseClick(opener, Qt::LeftButton);
        QDialog* dialog = visibleDialog(page, question.dialog);
        QVERIFY2(dialog, "no question was asked");
        saveScreenshotWithDialog(scene.navigator, *dialog,
                                 QStringLiteral("destroying_question_%1.png").arg(row, 2, 10, QLatin1Char('0')));
        returnCancelsDestructiveConfirmation(dialog, question.cancelText());
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY(ShiftRound::settle());
        QVERIFY2(scene.writes(question.write) == 0, qPrintable(scene.seenRequests()));

        // The answer itself sends the write looked for above.
        opener = waitForQuestionOpener(page, question.opener);
        QVERIFY(opener);
        QTest::mouseClick(opener, Qt::LeftButton);
        dialog = visibleDialog(page, question.dialog);
        QVERIFY(dialog);
        if (question.choose) {
            question.choose(dialog);
        }
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("confirmButton")), Qt::LeftButton);
        QVERIFY2(QTest::qWaitFor([&] { return scene.writes(question.write) == 1; }, 10000),
                 qPrintable(scene.seenRequests()));
    }

    // Each destroying question that support_ui/dialog_sites.h names is asked above.
    void everyDestroyingQuestionIsDriven()
    {
        for (std::string_view site : kDestroyingQuestionSites) {
            const QString name = QString::fromLatin1(site.data(), qsizetype(site.size()));
            const bool driven =
                std::any_of(destroyingQuestions().begin(), destroyingQuestions().end(),
                            [&](const DestroyingQuestion& question) { return QLatin1String(question.site) == name; });
            QVERIFY2(driven, qPrintable(name));
        }
    }

    // And the other way: a question asked above sends a destroying write, so support_ui/dialog_sites.h
    // names it as destroying; one listed as plain would leave a question of its kind unchecked.
    void everyQuestionDrivenIsListedAsDestroying()
    {
        for (const DestroyingQuestion& question : destroyingQuestions()) {
            const std::string_view site(question.site);
            QVERIFY2(std::find(kDestroyingQuestionSites.begin(), kDestroyingQuestionSites.end(), site)
                         != kDestroyingQuestionSites.end(),
                     question.site);
            QVERIFY2(std::find(kPlainDialogSites.begin(), kPlainDialogSites.end(), site) == kPlainDialogSites.end(),
                     question.site);
        }
    }
};

TOVRA_TEST(DestroyingQuestionsEndToEndTest)
#include "destroying_questions_e2e_test.moc"
