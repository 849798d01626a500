#pragma once

#include <QLatin1String>

#include <array>

// The translation keys the clients (and the sign-in and home screens) give a screen when the server could not be
// reached, did not answer in time or sent a reply that cannot be read. The server's texts cannot be loaded then either,
// so every one of them needs a built-in text (l10n/app_text_fallback); a test holds the table to that. A client names
// these constants rather than spelling the key again.
namespace TransportFailureKey {

inline constexpr QLatin1String systemConnectionFailed{"system_connection_failed"};
inline constexpr QLatin1String nasConnectionFailed{"nas_connection_failed"};
inline constexpr QLatin1String homeListsFailed{"home_lists_failed"};
inline constexpr QLatin1String productionSaveFailed{"prod_save_failed"};
inline constexpr QLatin1String setupSaveFailed{"setup_save_failed"};
inline constexpr QLatin1String machineFaultSaveFailed{"machine_fault_save_failed"};
inline constexpr QLatin1String machineFaultPhotoTimeout{"machine_fault_photo_timeout"};
inline constexpr QLatin1String packagingSaveFailed{"packaging_save_failed"};
inline constexpr QLatin1String packagingPhotoNotFound{"packaging_photo_not_found"};
inline constexpr QLatin1String outsourceOrderLoadFailed{"outsource_order_load_failed"};
inline constexpr QLatin1String statsTimeout{"stats_timeout"};
inline constexpr QLatin1String statsServerError{"stats_server_error"};
inline constexpr QLatin1String healthTimeout{"health_timeout"};
inline constexpr QLatin1String healthGatewayFailed{"health_gateway_failed"};
inline constexpr QLatin1String healthServerError{"health_server_error"};
inline constexpr QLatin1String healthNasApiFailed{"health_nas_api_failed"};
inline constexpr QLatin1String loginConnectionFailed{"login_connection_failed"};
inline constexpr QLatin1String qrLoginFailed{"qr_login_failed"};
inline constexpr QLatin1String nasApiError{"nas_api_error"};

// Every key above.
inline constexpr std::array all{
    systemConnectionFailed,
    nasConnectionFailed,
    homeListsFailed,
    productionSaveFailed,
    setupSaveFailed,
    machineFaultSaveFailed,
    machineFaultPhotoTimeout,
    packagingSaveFailed,
    packagingPhotoNotFound,
    outsourceOrderLoadFailed,
    statsTimeout,
    statsServerError,
    healthTimeout,
    healthGatewayFailed,
    healthServerError,
    healthNasApiFailed,
    loginConnectionFailed,
    qrLoginFailed,
    nasApiError,
};

} // namespace TransportFailureKey
