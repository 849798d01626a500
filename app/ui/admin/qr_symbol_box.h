#pragma once

#include "core/platform/barcode.h"

#include <QWidget>

#include <optional>

// A payload's QR symbol (level L), black on white, filling a square box; the box stays empty
// when the payload cannot be encoded. The payload itself is not kept.
class QrSymbolBox : public QWidget {
public:
    QrSymbolBox(const QString& payload, int side, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<BarcodeSymbol> _symbol;
};
