#pragma once

#include "core/admin/employees_api.h"
#include "core/auth/session.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <QCoroTask>

#include <functional>
#include <optional>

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

    // Awaits a write's answer. A request that fails may have been applied: its failure shows
    // ("system_connection_failed" unless the client words it), the list reads again on the way
    // back and the screen reads again what it shows; none then, and none when the screen has gone.
    QCoro::Task<std::optional<EmployeeActionReply>> _awaitWrite(QCoro::Task<EmployeeActionReply> request);
    enum class AfterSuccess { stay, close };
    using ReplyMessage = QString (*)(const EmployeeActionReply& reply, const QString& fallbackKey);
    // The text of the reply's message key, else of the fallback.
    static QString accountMessage(const EmployeeActionReply& reply, const QString& fallbackKey);
    // Sends one write, busy until its answer (see _awaitWrite), and shows `message` of the answer
    // whatever it is. A success closes the screen with true (busy until it has gone), or
    // `applied` takes it.
    QCoro::Task<void> _sendWrite(QCoro::Task<EmployeeActionReply> request, QString fallbackKey, AfterSuccess after,
                                 std::function<void(const EmployeeActionReply&)> applied = {},
                                 ReplyMessage message = accountMessage);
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
