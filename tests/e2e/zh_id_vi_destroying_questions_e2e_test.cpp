// Every destroying question that support_ui/dialog_sites.h names, asked on its own screen against
// the stand-in while the server's texts fail, in Chinese, Indonesian and Vietnamese: every text
// it shows (title, body, buttons, labels) is a word of the reader's language built into the
// client, never a translation key, and never a Chinese word of the client's on an Indonesian or
// Vietnamese screen. Return then cancels it and nothing is sent.
#include "core/l10n/app_text.h"
#include "e2e/destroying_questions.h"
#include "support/await.h"
#include "support/stand_in_server.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"
#include "support_ui/destructive_confirmation.h"
#include "support_ui/dialog_sites.h"
#include "support_ui/shift_round.h"
#include "support_ui/shown_texts.h"
#include "support_ui/shown_words.h"
#include "support_ui/visible_dialog.h"
#include "ui/main/home_page.h"

#include <QAbstractButton>
#include <QTest>

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

// The reader of each language: the stand-in's account that has it as its own.
struct QuestionReader {
    const char* account;
    const char* password;
    const char* language;
};

constexpr QuestionReader kQuestionReaders[] = {
    {"A001", "admin123", "zh-TW"},
    {"T001", "tech123", "id"},
    {"W001", "worker123", "vi"},
};

// One question read in one language, grouped by language so that the rows of one share a
// sign-in.
struct QuestionWordsRow {
    QString language;
    int question;
};

QList<QuestionWordsRow> questionWordsRows()
{
    QList<QuestionWordsRow> rows;
    for (const QuestionReader& reader : kQuestionReaders) {
        for (int question = 0; question < destroyingQuestions().size(); ++question) {
            rows.append({QLatin1String(reader.language), question});
        }
    }
    return rows;
}

// The stand-in with the server's texts failing, and the two ways a reader of the language opens
// the questions: his own account, and, for what his rights do not offer him, the administrator's
// with the account's language set to his.
struct QuestionWordsLanguage {
    QString language;
    DestroyingQuestionScene scene;
    Session own;
    Session admin;
    std::unique_ptr<ShownWordsJudge> judge;
    bool textsLoaded = false; // what the home's load of the texts came to
};

std::unique_ptr<QuestionWordsLanguage> questionWordsLanguage(const QuestionReader& reader)
{
    auto entered = std::make_unique<QuestionWordsLanguage>();
    entered->language = QLatin1String(reader.language);
    devserver::DevState& state = entered->scene.standIn.state();
    {
        const std::lock_guard lock(state.mutex);
        state.textsFail = true;
        setAdministratorLanguage(state, reader.language);
    }
    entered->own = standInSession(reader.account, reader.password);
    entered->admin =
        QLatin1String(reader.account) == QLatin1String("A001") ? entered->own : standInSession("A001", "admin123");
    entered->own.language = entered->language;
    entered->admin.language = entered->language;
    entered->judge = std::make_unique<ShownWordsJudge>(entered->language, shownTextsServersData(state));
    // The home loads its texts in the user's language, as after a sign-in; the load fails.
    entered->textsLoaded = awaitTask(AppText::load(entered->language, HomePage::textKeys()));
    return entered;
}

} // namespace

class DestroyingQuestionWordsEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void noKeyOrChineseWordAndNothingSent_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("question");
        for (const QuestionWordsRow& row : questionWordsRows()) {
            const DestroyingQuestion& question = destroyingQuestions().at(row.question);
            QTest::addRow("%s | %s | %s", qPrintable(row.language), question.site, question.name)
                << row.language << row.question;
        }
    }
    void noKeyOrChineseWordAndNothingSent()
    {
        QFETCH(QString, language);
        QFETCH(int, question);
        QVERIFY(enter(language));
        QuestionWordsLanguage& entered = *_entered;
        QVERIFY(QTest::qWaitForWindowExposed(&entered.scene.navigator));
        QVERIFY(!entered.own.cookie.isEmpty() && !entered.admin.cookie.isEmpty());
        QVERIFY(!entered.textsLoaded);
        QCOMPARE(AppText::currentLanguage(), language);
        const DestroyingQuestion& asked = destroyingQuestions().at(question);
        const bool ownAccount = asked.offeredTo(entered.own);
        const Session& session = ownAccount ? entered.own : entered.admin;
        QWidget* page = asked.screen(session, entered.scene.standIn.state());
        entered.scene.navigator.pushDetached(page);
        QAbstractButton* opener = waitForQuestionOpener(page, asked.opener);
        QVERIFY2(opener, "the screen never offered the press that asks");
        const QString reached =
            QStringLiteral("%1 as %2%3: %4 → %5 → %6")
                .arg(language, session.employeeCode,
                     ownAccount ? QString() : QStringLiteral(" (account language ") + language + u')',
                     QLatin1String(page->metaObject()->className()), opener->objectName(), QLatin1String(asked.dialog));
        QTest::mouseClick(opener, Qt::LeftButton);
        QDialog* dialog = visibleDialog(page, asked.dialog);
        QVERIFY2(dialog, "no question was asked");
        const QStringList shown = shownTextsOf(dialog);
        QVERIFY(!shown.isEmpty());
        QStringList offences =
            entered.judge->offencesIn(QLatin1String(asked.site) + QStringLiteral(", ") + language, shown);
        offences.removeDuplicates();
        returnCancelsDestructiveConfirmation(dialog, asked.cancelText());
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY(ShiftRound::settle());
        QVERIFY2(entered.scene.writes(asked.write) == 0, qPrintable(entered.scene.seenRequests()));
        qInfo("reached %s", qPrintable(reached));
        // Each on a line of its own: the failure's message is cut.
        for (const QString& offence : offences) {
            qWarning("%s", qPrintable(offence));
        }
        QVERIFY2(offences.isEmpty(), qPrintable(offences.value(0)));
    }

    void cleanup()
    {
        if (_entered) {
            _entered->scene.navigator.popUntil([](const Navigator::RouteInfo& route) { return route.isFirst; });
            (void)ShiftRound::settle();
        }
    }
    void cleanupTestCase() { _entered.reset(); }

    // Each destroying question that support_ui/dialog_sites.h names is read above in every language.
    void everyDestroyingQuestionIsReadInEveryLanguage()
    {
        const QList<QuestionWordsRow> rows = questionWordsRows();
        for (const QuestionReader& reader : kQuestionReaders) {
            for (std::string_view site : kDestroyingQuestionSites) {
                const bool read = std::any_of(rows.begin(), rows.end(), [&](const QuestionWordsRow& row) {
                    return row.language == QLatin1String(reader.language)
                        && std::string_view(destroyingQuestions().at(row.question).site) == site;
                });
                QVERIFY2(read,
                         qPrintable(QLatin1String(reader.language) + QStringLiteral(": ")
                                    + QString::fromLatin1(site.data(), qsizetype(site.size()))));
            }
        }
    }

private:
    // The language's stand-in and sign-ins, made at its first row and kept for its next ones: a
    // question cancelled leaves the stand-in as seeded.
    bool enter(const QString& language)
    {
        if (_entered && _entered->language == language) {
            return true;
        }
        _entered.reset();
        for (const QuestionReader& reader : kQuestionReaders) {
            if (QLatin1String(reader.language) == language) {
                _entered = questionWordsLanguage(reader);
            }
        }
        return _entered != nullptr;
    }

    std::unique_ptr<QuestionWordsLanguage> _entered;
};

TOVRA_TEST(DestroyingQuestionWordsEndToEndTest)
#include "zh_id_vi_destroying_questions_e2e_test.moc"
