#pragma once

#include "core/auth/session.h"
#include "ui/navigation/module_not_available.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

// Builds a module's first screen with the session.
using FirstScreenFactory = std::function<QWidget*(const Session&)>;
// The same with a value to open at once, e.g. the control number a reminder names (none: as
// from the card).
using FirstScreenWithArgumentFactory = std::function<QWidget*(const Session&, const std::optional<QString>&)>;

struct HomeOpener {
    QString trigger;                                         // a module key of kHomeModules or a shortcut key
    QString routeName;                                       // empty: pushed as an unnamed route
    FirstScreenFactory factory;                              // empty while the module is not built
    FirstScreenWithArgumentFactory factoryWithArgument = {}; // only modules opened from elsewhere
};

// The one table of what the home screen's cards open.
std::vector<HomeOpener>& homeOpeners();

// Pushes the first screen of a card on the application's navigator without waiting for it.
// An unknown trigger opens nothing; a module that is not built yet says so in a snack bar
// over `anchor`.
void openHomeFirstScreen(const QString& trigger, const Session& session, QWidget* anchor);
// The same through the line's factory with an argument.
void openHomeFirstScreenWith(const QString& trigger, const Session& session, const std::optional<QString>& argument,
                             QWidget* anchor);
