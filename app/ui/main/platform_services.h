#pragma once

// Installs the real platform services, before the root window exists, in this order: file
// dialogs, the encrypted per-user store, printing with its preview, the clipboard's images.
// Tests install fakes instead.
void registerPlatformServices();
