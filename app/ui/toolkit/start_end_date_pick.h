#pragma once

#include "ui/toolkit/date_range_picker.h"

#include <QDate>
#include <QString>
#include <QCoroTask>

#include <optional>

class QWidget;

// The titles and buttons of the two pickers, in the screen's language.
struct StartEndPickTexts {
    QString startTitle;
    QString endTitle;
    QString cancel;
    QString ok;
};

// A period picked as two dates one after the other, in zh-TW, from 1 January 2017 to 1 January of
// the year after next: the start, opened on the kept start or today; then the end, from the
// chosen start, opened on the kept end, or on the start when the kept end lies before it. None
// when either picker is cancelled or `owner` went meanwhile.
QCoro::Task<std::optional<DateRange>> pickStartThenEnd(QWidget* owner, std::optional<QDate> keptStart,
                                                       std::optional<QDate> keptEnd, QDate today,
                                                       StartEndPickTexts texts);
