#pragma once

#include <QCoroTask>

#include <optional>

class QWidget;

// What the piece-time dialog was closed with.
struct PieceTimeAnswer {
    bool saved = false;
    std::optional<long long> pieceSeconds; // the typed time; none when it is no valid time
};

// The dialog that corrects a completed stage's piece time, pre-filled from `currentSeconds`
// (empty below 1). Only the save button saves; cancel, Escape and a click outside do not.
QCoro::Task<PieceTimeAnswer> askPieceTime(QWidget* parent, long long currentSeconds);
