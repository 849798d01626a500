#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// A spinning arc for work of unknown length. It turns only while it is visible.
class ProgressCircle : public QWidget {
    Q_OBJECT
public:
    explicit ProgressCircle(int diameter, QWidget* parent = nullptr);

    // An invalid colour takes the palette's highlight colour.
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer _timer;
    int _angle = 0;
    QColor _color;
};
