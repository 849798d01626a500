#pragma once

#include "core/admin/employees_api.h"
#include "core/auth/session.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <QCoroTask>

#include <functional>

class ModuleNavigationFooter;
class PlainTextLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// What the account screen and the permissions screen of one employee share: the app bar and the
// module footer, whose back buttons close the screen; progress until the screen has loaded, then
// the account read's failure alone or a scrolling column of the screen's rows ending with the
// footer; its actions, disabled while busy; its writes, each showing its message whatever the
// outcome. The screen pops true after a write that closes it, and on the way back after a write
// whose answer was lost (the list reads again); false on every other way back.
class EmployeeAccountPage : public QWidget {
    Q_OBJECT
public:
    // The employee screen's texts, in both of its pages: everything either shows, the outcome
    // keys the server may name, the permission tree's and the legacy keys the screen has
    // always loaded.
    static const QStringList& textKeys();

protected:
    EmployeeAccountPage(const Session& session, long long employeeId, QWidget* parent);

    // Loads the texts and shows them; then reads the account when `readsAccount`, and builds the
    // rows from it (from nothing when it reads none) unless the read failed.
    QCoro::Task<void> _open(QStringList textKeys, bool readsAccount);
    // Adds the screen's rows to _rows, their widgets' parent _column; the footer follows them.
    virtual void _buildRows(const EmployeeDetail* employee) = 0;
    virtual void _render() = 0;
    // Shows the title, then progress, the read's failure or the rows; the actions disabled while busy.
    void _renderFrame(const QString& title);
    // A full-width action button in the column, named "<textKey>Button".
    QPushButton* _actionButton(const char* textKey, int height, const char* style = nullptr);

    enum class AfterSuccess { stay, close };
    // Sends one write, busy until its answer, and shows its message whatever it is: the success's
    // or the refusal's key, or for a failure that may have been applied all the same the client's
    // text ("system_connection_failed" unless it words it), and then _afterLostAnswer. A success
    // closes the screen with true (busy until it has gone), or `applied` takes it.
    QCoro::Task<void> _sendWrite(QCoro::Task<EmployeeActionDone> request, AfterSuccess after,
                                 std::function<void(const EmployeeActionDone&)> applied = {});
    // After a write whose answer was lost: the list reads again on the way back, and the screen,
    // busy meanwhile, reads again what it shows before anything else is sent.
    QCoro::Task<void> _afterLostAnswer();
    // What the screen reads again after a write whose answer was lost; what the user typed or
    // ticked stays, as saving it again does no harm and losing it would.
    virtual QCoro::Task<void> _readAfterLostAnswer();

    bool _isSelf() const;
    void _closeWith(const QVariant& result);

    const Session _session;
    const EmployeesApi _api;
    const long long _employeeId;
    long long _currentUserId = 0; // who is asking, 0 when the account did not say

    QWidget* _column = nullptr;
    QVBoxLayout* _rows = nullptr;

    bool _loading = true;
    QString _loadError; // the account read's failure, shown alone
    bool _busy = false;
    bool _mayHaveChanged = false; // a write's answer was lost: the list reads again on the way back

private:
    friend class EmployeeAccountPageProbe;

    PlainTextLabel* _title = nullptr;
    QStackedWidget* _body = nullptr;
    PlainTextLabel* _errorView = nullptr;
    ModuleNavigationFooter* _footer = nullptr;
};
