#pragma once

#include <QIcon>
#include <QPushButton>

// A menu entry of the ERP home: icon and label on one line; the label's font shrinks until it
// fits rather than wrapping or eliding.
class ErpMenuButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    ErpMenuButton(const QIcon& icon, const QString& text, QWidget* parent = nullptr);

    void setLabel(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _fitFont();

    int _basePixelSize;
};
