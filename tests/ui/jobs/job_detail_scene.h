/*
 * Opens a job detail page in a navigator and gives tests the means to wait for it and read it.
 * DetailScene owns the setting: open() pushes a new page, waitLoaded() then runs the event loop
 * until loading and card building are done. JobDetailPageProbe reads and drives the page's private
 * state, and the free functions search its widgets. Tests should call waitLoaded() before they
 * look at cards or texts, since the page fills over several turns of the event loop.
 */
#pragma once

#include "support_ui/page_scene.h"
#include "support_ui/shown_in_page.h"
#include "ui/jobs/job_detail_page.h"
#include "ui/jobs/job_detail_process_card.h"
#include "ui/toolkit/card_feed.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

// The work-order detail in a navigator window against a scripted server, and the ways its tests
// read it.

// Reaches the page's state the way its own steps do.
class JobDetailPageProbe {
public:
    explicit JobDetailPageProbe(JobDetailPage* page)
        : _page(page)
    {
    }
    bool loading() const { return _page->_loading; }
    bool loadInFlight() const { return _page->_loadInFlight; }
    // The data can be complete while the feed is still building cards, so this is a separate
    // condition from loading() and loadInFlight().
    bool cardsPending() const { return _page->_cardsFeed->filling(); }
    static int cardsPerTurn() { return JobDetailPage::kCardsPerTurn; }
    qsizetype builtCards() const { return _page->_cardsFeed->builtCount(); }
    QString errorKey() const { return _page->_errorKey; }
    const JobDetailData& data() const { return _page->_data; }
    void refresh() { _page->_loadJobDetail(false); }
    void setChanged() { _page->_changed = true; }
    bool changed() const { return _page->_changed; }
    bool writeBusy() const { return _page->_writeBusy; }
    std::optional<long long> expandedProcessId() const { return _page->_expandedProcessId; }
    // Takes the process by value and moves it into a shared const object, so the running step has
    // its own entry, whatever the caller does with its copy.
    QCoro::Task<void> completeMaterialQty(Json process)
    {
        return _page->_completeMaterialQty(std::make_shared<const Json>(std::move(process)));
    }
    void typeMaterial(long long processId, const QString& text) { _page->_materialQtyInputs.insert(processId, text); }

private:
    // Not owned and not watched: the page must be alive at each call. Code that may meet a deleted
    // page has to check its QPointer before making a probe.
    JobDetailPage* _page;
};

// Includes hidden cards and replaced ones that are not deleted yet; to count what the user sees,
// use shownCards().
inline QList<JobDetailProcessCard*> cards(QWidget* page)
{
    return page->findChildren<JobDetailProcessCard*>(QString(), Qt::FindChildrenRecursively);
}

// Cards still shown (a redraw deletes the old ones later).
inline QList<JobDetailProcessCard*> shownCards(QWidget* page)
{
    QList<JobDetailProcessCard*> out;
    for (JobDetailProcessCard* card : cards(page)) {
        if (!card->isHidden()) {
            out.append(card);
        }
    }
    return out;
}

// Finds the widgets of type T under the given object name that count as shown in the page. A null
// name matches any name, as findChildren has it.
template <typename T>
QList<T*> shown(QWidget* page, const QString& name)
{
    QList<T*> out;
    for (T* widget : page->findChildren<T*>(name)) {
        if (shownInPage(widget, page)) {
            out.append(widget);
        }
    }
    return out;
}

// Empty when no error line is shown. A shown line without text gives the same result.
inline QString errorLine(QWidget* page)
{
    const auto lines = shown<QLabel>(page, QStringLiteral("errorLine"));
    return lines.isEmpty() ? QString() : lines.first()->text();
}

inline QStringList texts(QWidget* page, const QString& name)
{
    QStringList out;
    for (QLabel* label : shown<QLabel>(page, name)) {
        out << label->text();
    }
    return out;
}

// The page is held in a QPointer because the navigator may delete it while a test still runs; the
// pointer then turns null instead of dangling.
struct DetailScene : PageScene {
    QPointer<JobDetailPage> page;

    // Returns before the page has its data; follow it with waitLoaded().
    void open(const QString& controlNo, const QStringList& permissions = {},
              const QString& role = QStringLiteral("office"))
    {
        page = new JobDetailPage(
            controlNo, Session{.role = role, .cookie = QStringLiteral("SID=secret"), .permissions = permissions});
        navigator.pushDetached(page);
    }
    // True once the page exists, no load is under way and the cards are built. A page that is
    // deleted meanwhile never meets the condition, so the wait ends with false after 5 seconds.
    bool waitLoaded()
    {
        const bool done = QTest::qWaitFor(
            [this] {
                return page && !JobDetailPageProbe(page).loading() && !JobDetailPageProbe(page).loadInFlight()
                    && !JobDetailPageProbe(page).cardsPending();
            },
            5000);
        // New widgets of a shown page appear with the next turn of the event loop.
        QCoreApplication::processEvents();
        return done;
    }
};
