#pragma once

#include "ui/toolkit/rounded_panel.h"

#include <QColor>

// A rounded card of one fill colour that reports a left click released on it; clicks on
// buttons inside it stay theirs.
class TappableCard : public RoundedPanel {
    Q_OBJECT
public:
    TappableCard(const QColor& fill, const QColor& outline, QWidget* parent = nullptr);

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
