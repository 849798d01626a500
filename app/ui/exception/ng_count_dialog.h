#pragma once

#include <QDialog>
#include <QString>
#include <QCoroTask>

#include <optional>

class QLineEdit;

// Asks for the NG count of a finished batch: one numeric field, focused and filled with "0".
// "確認結束" gives the count; "取消", Escape and closing give none.
class NgCountDialog : public QDialog {
    Q_OBJECT
public:
    explicit NgCountDialog(QWidget* parent);

    QLineEdit* field() const { return _field; }
    // The text typed, for the NG count rule to judge.
    QString typed() const;

private:
    QLineEdit* _field = nullptr;
};

QCoro::Task<std::optional<QString>> showNgCountDialog(QWidget* parent);
