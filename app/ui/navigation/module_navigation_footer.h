#pragma once

#include "ui/navigation/app_navigation.h"

#include <QString>
#include <QWidget>

class ElidedButton;
class QBoxLayout;

// The footer of module screens: back (unless hidden) and back to the system home.
class ModuleNavigationFooter : public QWidget {
    Q_OBJECT
public:
    struct Fields {
        bool hideBack = false;
        // Where the back button goes when nothing can be popped; empty for none.
        QString moduleHomeRoute;
        NavStep previousStep = NavStep::standard;
        NavStep systemHomeStep = NavStep::standard;
    };

    // Below this width the two buttons stack.
    static constexpr int kNarrowBelow = 420;
    static constexpr int kButtonHeight = 52;
    static constexpr int kSpaceAbove = 24;
    static constexpr int kSpaceBelow = 8;

    explicit ModuleNavigationFooter(Fields fields, QWidget* parent = nullptr);

    // Reads the button texts again, after the screen loaded its texts.
    void refreshTexts();

    // Depends on the width it was last given: a column is taller than a row.
    QSize sizeHint() const override;

signals:
    void previousPressed();
    void systemHomePressed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool _isColumn(int width) const;
    int _heightFor(int width) const;

    Fields _fields;
    ElidedButton* _back = nullptr;
    ElidedButton* _home = nullptr;
    QBoxLayout* _buttons = nullptr;
};
