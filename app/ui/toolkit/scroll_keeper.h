#pragma once

// Pages do not jump when an action starts. When the control that has the focus is disabled
// (a busy state) or hidden (a rebuilt part of the page), Qt hands the focus to the next control
// and every scroll area around the old one scrolls that control into view, often to the bottom
// of the page. The keeper puts those scroll areas back where the user left them. A focus moved by
// the user (Tab, a click) still scrolls as it should. Installed once on the application.
void installScrollKeeper();
