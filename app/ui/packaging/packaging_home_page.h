#pragma once

#include "core/auth/session.h"
#include "core/packaging/packaging_api.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

class ModuleNavigationFooter;
class PlainTextLabel;
class QrScanMethodHost;

// The screen's route name: deeper screens of the module pop back to it by name.
inline const QString kPackagingHomeRoute = QStringLiteral("module_packaging");

// The packaging module's first screen: takes a work order's control number from the scan control
// and opens the packaging guide of its drawing number, one lookup at a time. It tests no rights
// itself (the server refuses with "packaging_no_permission"), so it uses the session's language
// and cookie only.
class PackagingHomePage : public QWidget {
    Q_OBJECT
public:
    explicit PackagingHomePage(const Session& session, QWidget* parent = nullptr);

    // The packaging keys and the scan control's.
    static const QStringList& textKeys();

private:
    friend class PackagingHomePageProbe;

    QCoro::Task<void> _loadTexts();
    QCoro::Task<void> _lookup(QString text);
    void _render();

    const Session _session;
    const PackagingApi _api;

    bool _busy = false;
    QString _errorText;
    int _resetCounter = 0;

    PlainTextLabel* _title = nullptr;
    PlainTextLabel* _hint = nullptr;
    QrScanMethodHost* _scanHost = nullptr;
    ModuleNavigationFooter* _footer = nullptr;
};
