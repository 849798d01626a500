#pragma once

class QWidget;
class TileGridLayout;

// The grid of the records overview's category tiles: three columns from 1100 pixels, two from
// 600, else one under the other; 128-pixel cells, 8 pixels between rows and 12 between columns.
TileGridLayout* newRecordsTileLayout(QWidget* parent);
