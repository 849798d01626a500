#pragma once

#include <QByteArray>
#include <QList>

#include <functional>

class QPagedPaintDevice;

// Draws pages of `pdf` onto the device's pages, rendered by the same engine as the preview at
// the device's own resolution and handed over losslessly (no JPEG over a barcode). A page
// keeps its size: it is centred on the paper, turned a quarter clockwise when its orientation
// differs from the paper's (a landscape label on portrait label stock), and shrunk only when
// it does not fit, never enlarged. `pages` lists the pages to draw, from 0, in order and
// repeats allowed (copies); empty: every page once. `printed` hears after each page how many
// of how many are done, on the calling thread. Throws PdfReadError or PrintError.
void printPdfPages(const QByteArray& pdf, QPagedPaintDevice& device, const QList<int>& pages = {},
                   const std::function<void(int printed, int total)>& printed = {});
