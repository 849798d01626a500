#pragma once

#include "core/l10n/app_text.h"
#include "ui/scan/control_no_camera_box.h"
#include "ui/scan/fake_camera_scanner.h"
#include "ui/toolkit/app_lifecycle.h"

// Each scan test starts from the same world: built-in zh-TW texts, the application in the
// foreground, the real camera wait, and a fake camera the test drives. Restored on the way out.
class ScanTestEnvironment {
public:
    ScanTestEnvironment()
        : camera(FakeCameraScanner::install())
    {
        AppText::clear();
        AppLifecycle::instance().setState(AppLifecycleState::Resumed);
        ControlNoCameraBox::setFirstCodeTimeoutMsForTests(0);
    }

    ~ScanTestEnvironment()
    {
        ControlNoCameraBox::setFirstCodeTimeoutMsForTests(0);
        CameraScanner::install(nullptr);
        AppLifecycle::instance().setState(AppLifecycleState::Resumed);
    }

    ScanTestEnvironment(const ScanTestEnvironment&) = delete;
    ScanTestEnvironment& operator=(const ScanTestEnvironment&) = delete;

    FakeCameraScanner& camera;
};
