#pragma once

#include "ui/toolkit/navigator.h"

#include <QPointer>
#include <QWidget>

// Organisation "Tovra企業社", application "Tovra ERP", version "1.0.0+43". The encrypted
// store's folder is named after them, so this runs once, before anything else.
void setTovraApplicationIdentity();

// The root of the application: the main window titled "Tovra ERP" with the seed-colour theme,
// the toolkit's texts in the system's language and the one global navigator, whose first
// route is the home page.
class TovraApp : public QWidget {
    Q_OBJECT
public:
    explicit TovraApp(QWidget* parent = nullptr);
    ~TovraApp() override;

    Navigator* navigator() const { return _navigator; }

private:
    QPointer<Navigator> _navigator;
};
