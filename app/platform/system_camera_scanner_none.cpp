/*
 * Needs no multimedia library: the factory still links, and its null result means no scanner.
 */
#include "platform/system_camera_scanner.h"

std::unique_ptr<CameraScanner> createSystemCameraScanner()
{
    return nullptr;
}
