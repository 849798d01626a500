#pragma once

#include "auth/session.h"
#include "navigation/module_not_available.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

// Builds a module's first screen with the session.
using FirstScreenFactory = std::function<QWidget*(const Session&)>;

struct HomeOpener {
    QString trigger;            // a module key of kHomeModules or a shortcut key
    QString routeName;          // empty: pushed as an unnamed route
    FirstScreenFactory factory; // empty while the module is not built
};

// The one table of what the home screen's cards open.
std::vector<HomeOpener>& homeOpeners();

// Pushes the first screen of a card on the application's navigator without waiting for it.
// An unknown trigger opens nothing; a module that is not built yet says so in a snack bar
// over `anchor`.
void openHomeFirstScreen(const QString& trigger, const Session& session, QWidget* anchor);
