/*
 * Encodes the payload once on construction and draws the resulting symbol at each paint.
 */
#include "ui/admin/qr_symbol_box.h"

#include <QPainter>

QrSymbolBox::QrSymbolBox(const QString& payload, int side, QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(side, side);
    try {
        _symbol = BarcodeSymbol::qrCode(payload, BarcodeSymbol::QrErrorCorrection::Low);
    } catch (const BarcodeError&) {
        _symbol.reset();
    }
}

void QrSymbolBox::paintEvent(QPaintEvent*)
{
    // Without a symbol not even the white ground is drawn, so the parent's background shows.
    if (!_symbol) {
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    _symbol->paint(painter, QRectF(rect()), Qt::black);
}
