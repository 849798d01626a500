#pragma once

#include <QString>
#include <QCoroTask>

class QWidget;

enum class CompleteAskNgChoice {
    cancelled,
    noNg,
    hasNg,
};

// Asks before a run is completed whether it had NG pieces, saying under the question what the
// server already holds for the run (`held`, ngHeldText()), so that nobody books it twice unknowingly.
// Only its two buttons answer; a click outside leaves it open, Escape or closing it gives
// `cancelled`. The caller loads "prod_ask_has_ng", "prod_ask_has_ng_hint", "prod_no_ng",
// "prod_has_ng" and "ng_ask_server_holds".
QCoro::Task<CompleteAskNgChoice> showCompleteAskNgDialog(QWidget* context, QString held = {});
