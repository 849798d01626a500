#include "support/await.h"
#include "support/test_registry.h"
#include "ui/toolkit/dialogs.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

QDialog* shownDialog(const QString& objectName)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == objectName && widget->isVisible()) {
            return qobject_cast<QDialog*>(widget);
        }
    }
    return nullptr;
}

// Awaits the dialog and reads its input afterwards, as callers do.
QCoro::Task<QString> answerOf(QDialog* dialog)
{
    const int result = co_await awaitDialog(dialog);
    auto* input = dialog->findChild<QLineEdit*>();
    co_return result == QDialog::Accepted ? input->text() : QString();
}

} // namespace

class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    void confirmAndCancelAnswer_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("answer");
        QTest::newRow("confirm") << "confirmButton" << true;
        QTest::newRow("cancel") << "cancelButton" << false;
    }
    void confirmAndCancelAnswer()
    {
        QFETCH(QString, button);
        QFETCH(bool, answer);
        QWidget page;
        page.show();
        auto task = showConfirmDialog(&page, QString(), QStringLiteral("刪除？"), QStringLiteral("取消"),
                                      QStringLiteral("確定"));
        QTRY_VERIFY(shownDialog(QStringLiteral("confirmDialog")));
        shownDialog(QStringLiteral("confirmDialog"))->findChild<QPushButton*>(button)->click();
        QCOMPARE(awaitTask(std::move(task)), answer);
    }

    void escapeCountsAsCancel()
    {
        QWidget page;
        page.show();
        auto task =
            showConfirmDialog(&page, QString(), QStringLiteral("x"), QStringLiteral("取消"), QStringLiteral("確定"));
        QTRY_VERIFY(shownDialog(QStringLiteral("confirmDialog")));
        QTest::keyClick(shownDialog(QStringLiteral("confirmDialog")), Qt::Key_Escape);
        QCOMPARE(awaitTask(std::move(task)), false);
    }

    // Accepted from the event loop, as a click does: the dialog is read after the answer, and
    // only then deleted.
    void dialogStaysReadableAfterItsAnswer()
    {
        QWidget page;
        page.show();
        auto* dialog = new QDialog(&page);
        auto* input = new QLineEdit(QStringLiteral("E001"), dialog);
        Q_UNUSED(input);
        QPointer<QDialog> guard(dialog);
        auto task = answerOf(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QTimer::singleShot(0, dialog, &QDialog::accept);
        QCOMPARE(awaitTask(std::move(task), 2000), QStringLiteral("E001"));
        QTRY_VERIFY(guard.isNull());
    }

    void dialogDestroyedWithItsPageStillAnswers()
    {
        auto* page = new QWidget;
        page->show();
        auto task =
            showConfirmDialog(page, QString(), QStringLiteral("x"), QStringLiteral("取消"), QStringLiteral("確定"));
        QTRY_VERIFY(shownDialog(QStringLiteral("confirmDialog")));
        delete page;
        QCOMPARE(awaitTask(std::move(task), 2000), false);
    }

    // A destructive answer is a filled red button with white text; the plain one is not red.
    void destructiveConfirmIsFilledRed_data()
    {
        QTest::addColumn<bool>("destructive");
        QTest::newRow("destructive") << true;
        QTest::newRow("plain") << false;
    }
    void destructiveConfirmIsFilledRed()
    {
        QFETCH(bool, destructive);
        QWidget page;
        page.show();
        auto task = showConfirmDialog(&page, QStringLiteral("刪除製令"), QStringLiteral("x"), QStringLiteral("取消"),
                                      QStringLiteral("刪除製令"),
                                      destructive ? ConfirmStyle::destructive : ConfirmStyle::plain);
        QTRY_VERIFY(shownDialog(QStringLiteral("confirmDialog")));
        auto* confirm =
            shownDialog(QStringLiteral("confirmDialog"))->findChild<QPushButton*>(QStringLiteral("confirmButton"));
        const QImage image = confirm->grab().toImage();
        const QColor corner = image.pixelColor(image.width() / 2, 4);
        QCOMPARE(corner == QColor(0xCC, 0x00, 0x00), destructive);
        confirm->click();
        QCOMPARE(awaitTask(std::move(task)), true);
    }
};

TOVRA_TEST(DialogsTest)
#include "dialogs_test.moc"
