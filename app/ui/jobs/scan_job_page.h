#pragma once

#include "core/auth/session.h"

#include <QString>
#include <QWidget>
#include <QCoroTask>

class PlainTextLabel;
class QrScanMethodHost;

// Where an accepted control number leads.
enum class ScanJobDestination {
    erpView,      // the work-order detail
    area2Offline, // the off-line process screen, area-2 off-line steps
    area1Other,   // the off-line process screen, material, outsourced and other steps
};

// The route names of this screen for each way in (the ERP view, area 2's and area 1's work):
// deeper screens pop back to the one they came from.
inline const QString kErpScanJobRoute = QStringLiteral("erp_scan_job");
inline const QString kJobQrWorkRoute = QStringLiteral("job_qr_work");
inline const QString kOutsourceWorkRoute = QStringLiteral("outsource_work");

// Takes one work-order control number from the scan control and opens its destination,
// one at a time.
class ScanJobPage : public QWidget {
    Q_OBJECT
public:
    ScanJobPage(const Session& session, ScanJobDestination destination, QWidget* parent = nullptr);

    static const QStringList& textKeys();

private:
    friend class ScanJobPageProbe;

    QCoro::Task<void> _loadTexts();
    QCoro::Task<void> _openJob(QString text);
    QCoro::Task<void> _leavePage();
    // The screen for an accepted control number.
    QWidget* _destinationPage(const QString& controlNo) const;
    QString _titleKey() const;
    void _render();

    const Session _session;
    const ScanJobDestination _destination;

    bool _busy = false;
    QString _scanResult;
    QString _errorText;
    int _resetCounter = 0;

    PlainTextLabel* _title = nullptr;
    PlainTextLabel* _heading = nullptr;
    PlainTextLabel* _hint = nullptr;
    QrScanMethodHost* _scanHost = nullptr;
    PlainTextLabel* _resultLabel = nullptr;
    PlainTextLabel* _result = nullptr;
};
