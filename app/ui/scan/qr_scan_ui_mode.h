#pragma once

// What the scan control shows: the two method buttons, the barcode-gun panel or the camera box.
enum class QrScanUiMode { choose, gun, camera };
