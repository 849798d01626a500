#pragma once

#include "ui/navigation/module_navigation_footer.h"
#include "ui/toolkit/theme.h"

#include <QColor>
#include <QString>

#include <functional>

class CardFeed;
class PlainTextLabel;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

// The frame every administration screen is built in: the app bar, a body that shows progress
// until the screen has loaded, then a scrolling column of the screen's rows above the module
// footer.
class AdminScreenFrame {
public:
    struct Fields {
        // When set, the bar carries the refresh button (F5 clicks it too), which calls it.
        std::function<void()> refresh;
        ModuleNavigationFooter::Fields footer;
        // Room left below the footer for a button floating over the column's end.
        int roomBelowFooter = 0;
    };

    AdminScreenFrame(QWidget* screen, Fields fields);

    // The widget the rows lie in, their parent.
    QWidget* column() const { return _column; }
    // Where the screen lays out its rows, top to bottom, above the footer.
    QVBoxLayout* rows() const { return _rows; }
    // A row for the screen's message, in `color`; the screen shows it when there is one.
    PlainTextLabel* addMessageLine(const QString& objectName, const QColor& color = ThemeColor::errorText) const;
    // A row holding the list the screen rebuilds on every render.
    QVBoxLayout* addList(int spacing) const;
    // A row holding a list of any length, built a screenful per turn.
    CardFeed* addFeed(int spacing) const;

    // Puts the title in the bar, shows progress while `loading` and the column after, and reads
    // the footer's texts again.
    void render(const QString& title, bool loading) const;

private:
    PlainTextLabel* _title = nullptr;
    QStackedWidget* _body = nullptr;
    QWidget* _column = nullptr;
    QVBoxLayout* _rows = nullptr;
    ModuleNavigationFooter* _footer = nullptr;
};
