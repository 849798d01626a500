/*
 * Hands out one shared factory for the off-line page by reference, so assigning to it changes what
 * later callers open.
 */
#include "ui/openers/offline_work_screens.h"

#include "ui/field_work/offline_work_page.h"

OfflineWorkScreenFactory& offlineWorkScreen()
{
    static OfflineWorkScreenFactory factory = [](QString controlNo, const Session& session,
                                                 ProcessWorkScope scope) -> QWidget* {
        return new OfflineWorkPage(std::move(controlNo), session, scope);
    };
    return factory;
}
