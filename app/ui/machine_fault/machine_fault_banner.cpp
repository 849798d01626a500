/*
 * Shows a warning while a machine fault is active and hides itself otherwise. setFault stores the
 * fault and render draws everything from that copy, reading the texts anew each time.
 */
#include "ui/machine_fault/machine_fault_banner.h"

#include "core/l10n/app_text.h"
#include "ui/toolkit/plain_text_label.h"

#include <QVBoxLayout>

namespace {

const QColor kBackground(0xFF, 0xF3, 0xCD);
const QColor kInk(0x7A, 0x4E, 0x00);

} // namespace

MachineFaultBanner::MachineFaultBanner(QWidget* parent)
    : RoundedPanel(kBackground, QColor(), 8, parent)
    , _headline(plainTextLabel(this, 16, QFont::Bold, kInk))
    , _startedLine(plainTextLabel(this, 14, QFont::Normal, kInk))
{
    setObjectName(QStringLiteral("machineFaultBanner"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);
    layout->addWidget(_headline);
    layout->addWidget(_startedLine);
    // Draws the default fault first, so the banner has a defined state before setFault is called.
    render();
}

void MachineFaultBanner::setFault(const MachineFaultInfo& fault)
{
    _fault = fault;
    render();
}

void MachineFaultBanner::render()
{
    setVisible(_fault.active);
    _headline->setText(QStringLiteral("⚠ ") + appText("machine_fault_active_banner"));
    const QString started = _fault.startedDisplay();
    // Without a start time the line is hidden, so its label never stands alone.
    _startedLine->setVisible(!started.isEmpty());
    _startedLine->setText(appText("fault_started_at") + QStringLiteral("：") + started);
}
