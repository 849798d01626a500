#pragma once

#include <QAbstractButton>

#include "ui/toolkit/icons.h"

// A tappable card of the home screen: icon, bold title, grey description, forward chevron.
class HomeCard : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind {
        module,         // grid card: description cut after two lines
        shortcut,       // larger icon and title
        tintedShortcut, // a shortcut on the primary container colour
    };

    HomeCard(Kind kind, ToolkitIcon icon, const QString& title, const QString& description, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind _kind;
};
