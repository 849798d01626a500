#pragma once

#include <QColor>
#include <QFrame>

// A rounded card of one fill colour that reports a left click released on it; clicks on
// buttons inside it stay theirs.
class TappableCard : public QFrame {
    Q_OBJECT
public:
    TappableCard(const QColor& fill, const QColor& outline, QWidget* parent = nullptr);

    QColor fill() const { return _fill; }

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor _fill;
};
