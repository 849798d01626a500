#pragma once

// Width of the home screen's column for the width its scrolling area lays out: 16 pixels
// of margin on each side, then full width on small screens, 90 % on medium ones and
// 92 % up to 1400 on large ones. 0 when nothing is left. Rounded to whole pixels.
int homeContentWidth(int layoutWidth);
