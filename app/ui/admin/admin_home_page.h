#pragma once

#include "core/admin/admin_home_entries.h"
#include "core/auth/session.h"
#include "ui/admin/admin_screen_frame.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <vector>

class PlainTextLabel;
class TileGridLayout;

// The screen's route name: deeper screens of the module pop back to it by name.
inline const QString kAdminHomeRoute = QStringLiteral("admin_home");

// The first screen of shared management: one button per section the user may open.
class AdminHomePage : public QWidget {
    Q_OBJECT
public:
    explicit AdminHomePage(const Session& session, QWidget* parent = nullptr);

    static const QStringList& textKeys();

private:
    QCoro::Task<void> _loadTexts();
    std::vector<AdminHomeEntry> _visibleEntries() const;
    // Not awaited: the home does not reload when a section returns.
    void _open(const QString& entryId);
    void _render();

    const Session _session;
    bool _textsLoaded = false;

    const AdminScreenFrame _frame;
    PlainTextLabel* _noPermission = nullptr;
    QWidget* _menu = nullptr;
    TileGridLayout* _menuLayout = nullptr;
};
