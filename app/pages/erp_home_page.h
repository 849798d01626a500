#pragma once

#include "modules/session_values.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <vector>

class QLabel;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
class TileGridLayout;

// Home of the work-order module: a menu of five entries, each shown only to users who may use
// it. Pushed by the module grid under the route name "erp_home".
class ErpHomePage : public QWidget {
    Q_OBJECT
public:
    ErpHomePage(QString lang, QString cookie, QStringList permissions, QString role, QWidget* parent = nullptr);

private:
    friend class ErpHomePageProbe;

    QCoro::Task<void> _loadLanguage();
    bool _hasPermission(const QString& key) const;
    // The entries this user may use, in menu order; each labelled with its permission key's text.
    std::vector<QWidget*> _menuButtons(QWidget* parent);
    void _render();

    const SessionValues _session;
    bool _textsLoaded = false;

    QLabel* _title = nullptr;
    QStackedWidget* _body = nullptr;
    QLabel* _description = nullptr;
    QWidget* _menu = nullptr;
    TileGridLayout* _menuLayout = nullptr;
    QVBoxLayout* _column = nullptr;
};
