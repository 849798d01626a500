#pragma once

#include <QFont>
#include <QString>

class ModuleNavigationFooter;
class PlainTextLabel;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

// The frame of every fault screen: the app bar with the screen's title, a body that shows
// progress while the screen loads, and in it a scrolling column that opens with the message
// line. The screen fills the column, then finishColumn() closes it with the module footer.
class MachineFaultScreenFrame {
public:
    // How far apart the column's rows stand and how the message line is written.
    struct Look {
        int spacing = 10;
        int messageSize = 15;
        QFont::Weight messageWeight = QFont::Bold;
        int messageLines = 4;
    };

    MachineFaultScreenFrame(QWidget* screen, Look look);

    QWidget* column() const { return _column; }
    QVBoxLayout* columnLayout() const { return _layout; }
    void finishColumn();

    // After finishColumn(): the title, the progress view while loading, the message line when
    // there is a message, and the footer's texts.
    void render(const QString& title, bool loading, const QString& message);

private:
    PlainTextLabel* _title = nullptr;
    QStackedWidget* _body = nullptr;
    QWidget* _column = nullptr;
    QVBoxLayout* _layout = nullptr;
    PlainTextLabel* _messageLine = nullptr;
    ModuleNavigationFooter* _footer = nullptr;
};
