#pragma once

#include "core/auth/session.h"

#include <QWidget>
#include <QCoroTask>

#include <vector>

class PlainTextLabel;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
class TileGridLayout;

// Home of the work-order module: a menu of five entries, each shown only to users who may use
// it. Pushed by the module grid under the route name "erp_home".
class ErpHomePage : public QWidget {
    Q_OBJECT
public:
    explicit ErpHomePage(const Session& session, QWidget* parent = nullptr);

    static const QStringList& textKeys();

private:
    friend class ErpHomePageProbe;

    QCoro::Task<void> _loadTexts();
    // The entries this user may use, in menu order; each labelled with its permission key's text.
    std::vector<QWidget*> _menuButtons(QWidget* parent);
    void _render();

    const Session _session;
    bool _textsLoaded = false;

    PlainTextLabel* _title = nullptr;
    QStackedWidget* _body = nullptr;
    PlainTextLabel* _description = nullptr;
    QWidget* _menu = nullptr;
    TileGridLayout* _menuLayout = nullptr;
    QVBoxLayout* _column = nullptr;
};
