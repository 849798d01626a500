#pragma once

#include <QString>
#include <QWidget>

class QBoxLayout;
class QComboBox;

// One employee on the language screen: name, account and a selector of "zh-TW", "id" and "vi".
// From kSideBySideWidth up the selector stands at the right, at most kSelectorMaxWidth wide;
// below it everything stands in one column and the selector takes the whole width.
class EmployeeLanguageRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSideBySideWidth = 420;
    static constexpr int kSelectorMaxWidth = 160;

    EmployeeLanguageRow(const QString& name, const QString& account, const QString& language,
                        QWidget* parent = nullptr);

    QComboBox* selector() const { return _selector; }
    bool isSideBySide() const;

signals:
    // Also when the code already shown is chosen again.
    void languageChosen(const QString& code);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QBoxLayout* _layout = nullptr;
    QComboBox* _selector = nullptr;
};
