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
    // The typed count: a whole number of at least 0; none for any other text, a negative count
    // included, which is never a count of pieces.
    std::optional<long long> count() const;

private:
    QLineEdit* _field = nullptr;
};

QCoro::Task<std::optional<long long>> showNgCountDialog(QWidget* parent);
