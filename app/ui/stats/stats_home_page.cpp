/*
 * Shows one button per statistics section once the texts have been loaded. The constructor builds
 * everything, draws the waiting state through _render() and starts _load(), which sets _ready and
 * renders again. A button opens a StatsSectionPage for its kind with a copy of the shared client.
 */
#include "ui/stats/stats_home_page.h"

#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "core/stats/stats_text_keys.h"
#include "ui/module_home/back_to_system_home_button.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/loading_screen_frame.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/stats/stats_section_page.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

// The position matters: _render() labels button i with the title of kind i, so the constructor
// must add the buttons in this same order.
const QStringList& StatsHomePage::sectionKinds()
{
    static const QStringList kinds{"summary", "drawing", "machine", "setup", "efficiency", "ng", "operator"};
    return kinds;
}

StatsHomePage::StatsHomePage(const Session& session, QWidget* parent)
    : QWidget(parent)
    , _session(session)
    , _api(session.cookie, session.language)
{
    setObjectName(QStringLiteral("statsHomePage"));
    const LoadingScreenFrame frame = loadingScreenFrame(this, QString(), AppNavBarOptions{{}, true, NavStep::standard});
    _title = frame.bar->titleLabel();

    _body = frame.body;
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (const QString& kind : sectionKinds()) {
        QPushButton* button = fullWidthButton(column, QString(), 48);
        button->setObjectName(kind + QStringLiteral("SectionButton"));
        // The kind is captured by value, as the click comes long after the loop.
        connect(button, &QPushButton::clicked, this, [this, kind] { _open(kind); });
        layout->addWidget(button);
        _buttons.append(button);
    }
    layout->addWidget(new BackToSystemHomeButton(NavStep::standard, column));
    layout->addStretch(1);
    // Becomes index 1 of the stack, the one _render() switches to when the texts are ready; index
    // 0 is shown until then.
    _body->addWidget(scrollingPageBody(_body, column, QMargins(16, 16, 16, 16)));

    _render();
    fireAndForget(_load());
}

QCoro::Task<void> StatsHomePage::_load()
{
    // The page may be closed while the texts load; the pointer is then null and no member may be
    // touched.
    QPointer<StatsHomePage> self(this);
    co_await AppText::load(_session.language, statsTextKeys());
    if (!self) {
        co_return;
    }
    _ready = true;
    _render();
}

void StatsHomePage::_open(const QString& kind)
{
    appPageRouteDetached(this, new StatsSectionPage(_api, kind, _session));
}

void StatsHomePage::_render()
{
    // Until the texts are there the title stays empty, so that no untranslated key is shown in it.
    _title->setText(_ready ? appText("module_stats") : QString());
    _body->setCurrentIndex(_ready ? 1 : 0);
    for (qsizetype index = 0; index < _buttons.size(); ++index) {
        _buttons[index]->setText(shownText(appText(statsTitleKeyFor(sectionKinds()[index]))));
    }
    for (auto* footer : findChildren<ModuleNavigationFooter*>()) {
        footer->refreshTexts();
    }
}
