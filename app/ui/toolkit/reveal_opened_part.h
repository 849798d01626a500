#pragma once

class QWidget;

// What opens on a tap comes into view. Once the layout has placed the part that has just been
// shown (a form, an expanded card, an error line), the scroll areas around it scroll the least
// that shows it whole, or its top when it is taller than the view. Call where the tap opens it.
void revealOpenedPart(QWidget* part);
// The same each time the part is shown again on a page in sight: for a part that opens as the
// outcome of a tap (an error line), wherever the screen shows it.
void revealWhenShown(QWidget* part);
