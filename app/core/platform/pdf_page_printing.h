#pragma once

#include <QByteArray>

class QPagedPaintDevice;

// Draws every page of `pdf` onto the device's pages, rendered at the device's resolution by
// the same engine as the preview. A page is fitted into the paper keeping its proportions,
// centred, and turned a quarter clockwise when its orientation differs from the paper's (a
// landscape label on portrait label stock). Throws PdfReadError or PrintError.
void printPdfPages(const QByteArray& pdf, QPagedPaintDevice& device);
