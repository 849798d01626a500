#pragma once

#include <QWidget>

class QBoxLayout;
class QLineEdit;

// The drawing-number and operator filters of the NG list: side by side, 240 wide each, from
// 700 px of width; one above the other at full width below that.
class NgFilterFields : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSideBySideFrom = 700;
    static constexpr int kFieldWidth = 240;

    explicit NgFilterFields(QWidget* parent = nullptr);

    QLineEdit* drawing() const { return _drawing; }
    QLineEdit* person() const { return _operator; }
    // Reads the field labels again, after the screen loaded its texts.
    void refreshTexts();
    bool sideBySide() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _arrange(int width);

    QLineEdit* _drawing = nullptr;
    QLineEdit* _operator = nullptr;
    QBoxLayout* _layout = nullptr;
};
