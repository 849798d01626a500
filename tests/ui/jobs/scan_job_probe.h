#pragma once

#include "ui/jobs/scan_job_page.h"
#include "ui/scan/qr_scan_method_host.h"

// The scan screen's state and its scan step, as the scan control drives them.
class ScanJobPageProbe {
public:
    explicit ScanJobPageProbe(ScanJobPage* page)
        : _page(page)
    {
    }
    void scan(const QString& text) { _page->_openJob(text); }
    bool busy() const { return _page->_busy; }
    QString scanResult() const { return _page->_scanResult; }
    QString errorText() const { return _page->_errorText; }
    int resetCounter() const { return _page->_resetCounter; }
    QrScanMethodHost* host() const { return _page->_scanHost; }

private:
    ScanJobPage* _page;
};
