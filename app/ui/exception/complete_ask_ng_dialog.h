#pragma once

#include <QCoroTask>

class QWidget;

enum class CompleteAskNgChoice {
    cancelled,
    noNg,
    hasNg,
};

// Asks before a run is completed whether it had NG pieces. Only its two buttons answer; a
// click outside leaves it open, Escape or closing it gives `cancelled`. The caller loads
// "prod_ask_has_ng", "prod_ask_has_ng_hint", "prod_no_ng" and "prod_has_ng".
QCoro::Task<CompleteAskNgChoice> showCompleteAskNgDialog(QWidget* context);
