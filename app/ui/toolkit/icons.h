#pragma once

#include <QColor>
#include <QIcon>

// The line icons the app draws itself: Qt's standard set lacks most of them and differs
// between platforms. Drawn as vectors on a 24 x 24 grid, so they stay sharp at any scale.
enum class ToolkitIcon {
    // Shell and sign-in
    Back,
    Home,
    Refresh,
    QrScanner,
    Person,
    Lock,
    Visibility,
    VisibilityOff,
    Logout,
    ChevronRight,
    Clear,
    // Modules of the home screen
    Assignment,
    Inventory,
    BuildCircle,
    PrecisionManufacturing,
    Warning,
    Dashboard,
    ReportProblem,
    PauseCircle,
    BarChart,
    Settings,
    DocumentScanner,
    ShippingTruck,
    Receipt,
    // Work-order menu
    Search,
    AddBox,
    PhotoCamera,
    // Editing lists of rows
    Add,
    RemoveCircleOutline,
    Edit,
    CalendarMonth,
    // Work-order creation
    ContentPaste,
    Upload,
    // Scan controls: thinner lines, with filled details
    Keyboard,
    Camera,
    CenterFocus,
    // War room: machine states and departments
    PlayArrow,
    PriorityHigh,
    Wrench,
    Pause,
    NoEntry,
    LatheGear,
    GridView,
    CheckCircle,
};

// An invalid colour takes the palette's button text colour when drawn; an invalid disabled
// colour takes the palette's disabled button text colour.
QIcon toolkitIcon(ToolkitIcon icon, const QColor& color = QColor(), const QColor& disabledColor = QColor());
