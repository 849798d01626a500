/*
 * Keeps one replaceable opener for the whole program, which starts as pushProductionNgPage.
 */
#include "ui/production/production_ng_screen_opener.h"

#include "ui/production/production_ng_page.h"

ProductionNgScreenOpener& productionNgScreenOpener()
{
    static ProductionNgScreenOpener opener = pushProductionNgPage;
    return opener;
}
