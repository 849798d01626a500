#pragma once

#include "core/exception/exception_api.h"
#include "core/net/json_read.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <array>
#include <vector>

class ModuleNavigationFooter;
class PlainTextLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

// The NG reasons operators pick, one list for setup and one for production: new reasons in
// three languages, and disabling or enabling a reason. Reasons are never deleted here.
class ExceptionOptionsPage : public QWidget {
    Q_OBJECT
public:
    // `backTarget` names the module home its footer returns to.
    ExceptionOptionsPage(ExceptionApi api, QString backTarget, QWidget* parent = nullptr);

    static const QStringList& textKeys();

private:
    friend class ExceptionOptionsPageProbe;

    // Setup first, production only after it; a failure keeps both lists as they were.
    // Ignored while another load runs; except the read after a write (`afterWrite`): the running
    // load may have been answered before the write, so that one follows it.
    QCoro::Task<void> _load(bool afterWrite = false);
    QCoro::Task<void> _toggle(Json option);
    QCoro::Task<void> _add();
    void _render();
    void _renderList(int tab);

    const ExceptionApi _api;

    bool _loading = true;
    bool _loadInFlight = false;
    bool _readAfterRunningLoad = false;
    bool _adding = false;
    bool _toggling = false;
    std::array<std::vector<Json>, 2> _options; // setup, production

    PlainTextLabel* _title = nullptr;
    QLineEdit* _nameZh = nullptr;
    QLineEdit* _nameId = nullptr;
    QLineEdit* _nameVi = nullptr;
    QPushButton* _addButton = nullptr;
    QTabBar* _tabs = nullptr;
    QStackedWidget* _lists = nullptr; // progress, setup, production
    std::array<QVBoxLayout*, 2> _listLayouts{};
    ModuleNavigationFooter* _footer = nullptr;
};
