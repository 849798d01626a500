/*
 * Opens an off-line work page over a scripted server and gives tests a view of its inner state and
 * visible widgets. A test calls open, then waitLoaded, and only then reads: the probe looks
 * straight at the page's members, while shownIn and shownButton find its widgets by object name.
 * Each open replaces the page the scene tracks.
 */
#pragma once

#include "support_ui/page_scene.h"
#include "support_ui/visible_dialog.h"
#include "ui/field_work/offline_process_tile.h"
#include "ui/field_work/offline_work_page.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

// The off-line work screen in a navigator window against a scripted server, and the ways its
// tests read it.

// Reaches the page's state the way its own steps do.
class OfflineWorkPageProbe {
public:
    explicit OfflineWorkPageProbe(OfflineWorkPage* page)
        : _page(page)
    {
    }
    bool loading() const { return _page->_loading; }
    bool busy() const { return _page->_busy; }
    QString errorText() const { return _page->_errorText; }
    QString controlNo() const { return _page->_controlNo; }
    ProcessWorkScope scope() const { return _page->_scope; }
    std::optional<long long> selectedProcessId() const { return _page->_selectedProcessId; }
    QLineEdit* quantityField() const { return _page->_quantityField; }
    void refresh() { _page->_load(); }

private:
    // Neither owned nor tracked, so a probe must not be used after its page is deleted.
    OfflineWorkPage* _page;
};

// The widgets of that name the page shows now.
template <typename T>
QList<T*> shownIn(QWidget* page, const QString& name = QString())
{
    QList<T*> out;
    for (T* widget : page->findChildren<T*>(name)) {
        // Visibility is taken relative to the page, so widgets still count when the page's own
        // window is not shown, while those inside a hidden container are left out.
        if (widget->isVisibleTo(page)) {
            out.append(widget);
        }
    }
    return out;
}

inline QPushButton* shownButton(QWidget* page, const char* name)
{
    const QList<QPushButton*> buttons = shownIn<QPushButton>(page, QLatin1String(name));
    return buttons.isEmpty() ? nullptr : buttons.first();
}

struct OfflineScene : PageScene {
    QPointer<OfflineWorkPage> page;

    void open(ProcessWorkScope scope, const QStringList& permissions = {},
              const QString& role = QStringLiteral("worker"), const QString& cookie = QString(),
              const QString& controlNo = QStringLiteral("J1"))
    {
        page =
            new OfflineWorkPage(controlNo, Session{.role = role, .cookie = cookie, .permissions = permissions}, scope);
        navigator.pushDetached(page);
    }
    bool waitLoaded()
    {
        // A page that has been deleted does not count as loaded: the wait then runs its five
        // seconds and returns false.
        const bool done = QTest::qWaitFor([this] { return page && !OfflineWorkPageProbe(page).loading(); }, 5000);
        QCoreApplication::processEvents();
        return done;
    }
};
