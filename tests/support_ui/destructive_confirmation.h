#pragma once

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>

// Checks that the confirmation shown is a destroying one as the toolkit asks it: the answer is
// the theme's red button, cancel reads `cancelText` and is what Return presses; then presses
// Return, which must close it unanswered. The caller checks that nothing was sent.
inline void returnCancelsDestructiveConfirmation(QDialog* shown, const QString& cancelText)
{
    QVERIFY(shown);
    const QPointer<QDialog> dialog(shown);
    auto* confirm = dialog->findChild<QPushButton*>(QStringLiteral("confirmButton"));
    auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"));
    QVERIFY(confirm && cancel);
    QVERIFY(confirm->property("destructive").toBool() && confirm->property("filled").toBool());
    QVERIFY(cancel->isDefault());
    QVERIFY(!confirm->isDefault() && !confirm->autoDefault());
    QCOMPARE(cancel->text(), cancelText);
    QTest::keyClick(dialog, Qt::Key_Return);
    QTRY_VERIFY(!dialog || !dialog->isVisible());
    QCOMPARE(dialog ? dialog->result() : int(QDialog::Rejected), int(QDialog::Rejected));
}
