/*
 * Lists the employee accounts as cards under role headings and opens a page for the one tapped.
 * The constructor builds the widgets and renders once, then _preparePage() loads the texts and
 * starts the first read. Refreshing, or coming back from a page that changed data, starts another
 * read through _loadEmployees(). A reply or failure that is still current updates the shared state
 * and ends in _render(), which rebuilds headings and cards from it.
 */
#include "ui/admin/employees_page.h"

#include "core/admin/employee_role_groups.h"
#include "core/admin/employee_role_label.h"
#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "ui/admin/employee_edit_page.h"
#include "ui/admin/employee_permissions_page.h"
#include "ui/admin/employee_role_section_header.h"
#include "ui/admin/failure_text.h"
#include "ui/navigation/app_navigation.h"
#include "ui/toolkit/card_feed.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/tappable_card.h"
#include "ui/toolkit/theme.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace {

// Distance from the right and bottom edges. With the button's height of 48 it takes 64 of the 72
// pixels reserved below the footer.
constexpr int kCreateButtonMargin = 16;

TappableCard* employeeCard(const EmployeeListEntry& employee, QWidget* parent)
{
    auto* card = new TappableCard(ThemeColor::cardFill, ThemeColor::cardOutline, parent);
    card->setObjectName(QStringLiteral("employeeCard"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(2);
    PlainTextLabel* name = plainTextLabel(card, 16, QFont::Bold);
    name->setText(employee.name);
    keepOnOneLine(name);
    layout->addWidget(name);
    PlainTextLabel* account = plainTextLabel(card, 14, QFont::Normal, ThemeColor::secondaryText);
    account->setText(appText("employee_account") + QStringLiteral("：") + employee.code);
    keepOnOneLine(account);
    layout->addWidget(account);
    PlainTextLabel* state = plainTextLabel(card, 14, QFont::Normal, ThemeColor::secondaryText);
    state->setObjectName(QStringLiteral("roleAndState"));
    state->setText(employeeRoleLabel(employee.role) + QStringLiteral("｜")
                   + appText(employee.active ? "account_active" : "account_inactive"));
    keepOnOneLine(state);
    layout->addWidget(state);
    return card;
}

} // namespace

const QStringList& EmployeesPage::textKeys()
{
    static const QStringList keys{
        "admin_people",    "admin_permissions",     "employee_account",        "role_admin",       "role_office",
        "role_technician", "role_worker",           "account_active",          "account_inactive", "create_employee",
        "employees_empty", "nas_connection_failed", "employees_no_permission", "back_previous",    "back_system_home",
    };
    return keys;
}

EmployeesPage::EmployeesPage(const Session& session, QString titleKey, bool permissionsMode, QWidget* parent)
    : QWidget(parent)
    , _session(session)
    , _api(session.cookie)
    , _titleKey(std::move(titleKey))
    , _permissionsMode(permissionsMode)
    // The list stays while the refresh button reloads it; below the footer, room for the
    // floating create button.
    , _frame(this,
             {.refresh = [this] { fireAndForget(_loadEmployees(false)); }, .roomBelowFooter = permissionsMode ? 0 : 72})
{
    // _render() uses the message line, the list and the button, so all of them have to exist
    // before it is called at the end of this constructor.
    setObjectName(QStringLiteral("employeesPage"));
    _messageLine = _frame.addMessageLine(QStringLiteral("messageLine"));
    _frame.rows()->addSpacing(12);
    _list = _frame.addFeed(12);

    if (!_permissionsMode) {
        _createButton = new QPushButton(this);
        _createButton->setObjectName(QStringLiteral("createEmployeeButton"));
        _createButton->setProperty("filled", true);
        _createButton->setMinimumHeight(48);
        // Id 0 stands for an account that does not exist yet.
        connect(_createButton, &QPushButton::clicked, this, [this] { fireAndForget(_openEmployee(0, false)); });
    }
    _render();
    fireAndForget(_preparePage());
}

void EmployeesPage::resizeEvent(QResizeEvent* event)
{
    // The create button is in no layout, so its place has to be worked out again at each new size.
    QWidget::resizeEvent(event);
    _placeCreateButton();
}

void EmployeesPage::_placeCreateButton()
{
    if (!_createButton) {
        return;
    }
    _createButton->setText(QStringLiteral("＋ ") + shownText(appText("create_employee")));
    _createButton->adjustSize();
    // At least 160 wide. On a page of 400 × 600 with a hint of 110, 110 + 24 = 134 becomes 160,
    // and the button lands at x = 400 - 160 - 16 = 224, y = 600 - 48 - 16 = 536.
    const QSize size(std::max(_createButton->sizeHint().width() + 24, 160), 48);
    _createButton->setGeometry(QRect(
        QPoint(width() - size.width() - kCreateButtonMargin, height() - size.height() - kCreateButtonMargin), size));
    // The button overlaps the frame's widgets and must stay above them to be seen and clicked.
    _createButton->raise();
}

QCoro::Task<void> EmployeesPage::_preparePage()
{
    // The page can be destroyed while a coroutine waits. The pointer is then null, and no member
    // may be touched after the await.
    QPointer<EmployeesPage> self(this);
    co_await AppText::load(_session.language, textKeys());
    if (!self) {
        co_return;
    }
    _render();
    co_await _loadEmployees();
}

QCoro::Task<void> EmployeesPage::_loadEmployees(bool showSpinner)
{
    // Each read takes the next number. If a refresh (2) starts while the first read (1) is
    // waiting, reply 1 finds _latestRead at 2 and changes nothing; reply 2 fills the list and ends
    // the loading state.
    const int read = ++_latestRead;
    // A quiet reload leaves the old list and message in place until its own outcome is known.
    if (showSpinner) {
        _loading = true;
        _message.clear();
        _render();
    }
    QPointer<EmployeesPage> self(this);
    try {
        std::vector<EmployeeListEntry> employees = co_await _api.list();
        if (!self || read != _latestRead) {
            co_return;
        }
        _employees = std::move(employees);
        _message = _employees.empty() ? appText("employees_empty") : QString();
    } catch (const std::exception& error) {
        // A failure of an older read is dropped as well, or it would put an error over newer data.
        if (!self || read != _latestRead) {
            co_return;
        }
        // _employees is left alone, so after a failed reload the earlier accounts stay listed
        // under the message.
        _message = failureText<EmployeesApiException>(error, "nas_connection_failed");
    }
    _loading = false;
    _render();
}

QCoro::Task<void> EmployeesPage::_openEmployee(long long employeeId, bool permissionsMode)
{
    QPointer<EmployeesPage> self(this);
    // The permissions page needs an existing account; every other case, id 0 included, opens the
    // edit page. The cast gives both branches one type, which the conditional operator requires.
    QWidget* screen = permissionsMode && employeeId > 0
        ? static_cast<QWidget*>(new EmployeePermissionsPage(_session, employeeId))
        : new EmployeeEditPage(_session, employeeId);
    const QVariant result = co_await appPageRoute(this, screen);
    if (self && pageDataChanged(result)) {
        co_await _loadEmployees(false);
    }
}

void EmployeesPage::_render()
{
    // The spinner is asked for only while there is nothing to list.
    _frame.render(appText(_titleKey), _loading && _employees.empty());
    _messageLine->setText(_message);
    _messageLine->setVisible(!_message.isEmpty());
    _groups = groupEmployeesByRole(_employees);
    // Flattens the groups into one index range. Groups of two and one employees give five rows:
    // heading 0, its employees 0 and 1, heading 1, its employee 0.
    _rows.clear();
    for (size_t group = 0; group < _groups.size(); ++group) {
        _rows.push_back({group, std::nullopt});
        for (size_t employee = 0; employee < _groups[group].employees.size(); ++employee) {
            _rows.push_back({group, employee});
        }
    }
    _list->setCards(qsizetype(_rows.size()), [this](qsizetype index) -> QWidget* {
        // Cards are looked up by index in _rows and _groups, so both must be rebuilt together and
        // before the count is handed over.
        const auto [group, employee] = _rows[size_t(index)];
        if (!employee) {
            return new EmployeeRoleSectionHeader(_groups[group].role);
        }
        const EmployeeListEntry& entry = _groups[group].employees[*employee];
        TappableCard* card = employeeCard(entry, nullptr);
        // The tap handler keeps a copy of the id, because the entry goes away when the next render
        // replaces _groups.
        const long long id = entry.accountId();
        connect(card, &TappableCard::tapped, this, [this, id] { fireAndForget(_openEmployee(id, _permissionsMode)); });
        return card;
    });
    _placeCreateButton();
}
