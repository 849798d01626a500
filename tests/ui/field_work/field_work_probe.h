/*
 * Gives tests a static window into FieldWorkPage's underscored members, so they can push scan text
 * in and check the outcome without going through widgets. It keeps no state: each call reads the
 * page as it is at that moment.
 */
#pragma once

#include "core/field_work/field_work_resolve.h"
#include "core/field_work/machine_occupancy.h"
#include "ui/field_work/field_work_page.h"
#include "ui/scan/qr_scan_method_host.h"

#include <QString>

#include <optional>

// What the field-work screen tests read off the screen and how they scan into it.
class FieldWorkPageProbe {
public:
    // Enters at the raw scan handler, so the text must be complete, including any prefix.
    static void scan(FieldWorkPage* page, const QString& text) { page->_onScanRaw(text); }
    static bool busy(FieldWorkPage* page) { return page->_busy; }
    static QString error(FieldWorkPage* page) { return page->_errorText; }
    static std::optional<QString> machine(FieldWorkPage* page) { return page->_scannedMachineCode; }
    // Refers to the page's own optional, so it changes with the page and must not outlive it.
    static const std::optional<MachineOccupancy>& occupancy(FieldWorkPage* page) { return page->_occupancy; }
    static const std::optional<FieldWorkResolve>& resolve(FieldWorkPage* page) { return page->_resolveResult; }
    static QrScanContentKind expectedKind(FieldWorkPage* page) { return page->_scanHost->kind(); }
    static bool promptShown(FieldWorkPage* page) { return page->_scanPrompt->isVisibleTo(page); }
    static bool loadingShown(FieldWorkPage* page) { return page->_loadingView->isVisibleTo(page); }
    static void rescanMachine(FieldWorkPage* page) { page->_clearMachine(); }
};
