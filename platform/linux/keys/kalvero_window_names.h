// The names by which a desktop knows every window of every Kalvero: its
// question and message boxes included, since the toolkit names a program's
// windows alike. Another instance's window in front takes keys into its
// boxes as our own would, so each is looked for by these names.
#pragma once

#include <string_view>

namespace kalvero {

// The application's name: an X window's class (WM_CLASS), and the app_id
// a wlroots compositor reports for an X window.
inline constexpr std::string_view KalveroWindowClass = "Kalvero";
// The desktop entry's name: a native Wayland window's app_id.
inline constexpr std::string_view KalveroAppId = "io.github.kalvero.Kalvero";

inline bool IsKalveroAppId(std::string_view id) { return id == KalveroAppId || id == KalveroWindowClass; }

}  // namespace kalvero
