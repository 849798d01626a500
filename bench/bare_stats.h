#pragma once

// The statistics workbooks written with libxlsxwriter alone: the same cells, formats, heights,
// widths, frozen rows and filter as the client's, from the same rows, read back from the file.
int bareStats();
