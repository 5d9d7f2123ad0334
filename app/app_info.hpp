#pragma once
#include <string_view>

namespace tapwise {

/** The product name and version shown by --version and the window title. */
inline constexpr std::string_view kProductName = "Tapwise";
inline constexpr std::string_view kPackageId = "io.github.tapwise.Tapwise";
/** The short name: the program, its data folder (share/tapwise) and its settings folder. */
inline constexpr std::string_view kAppName = "tapwise";
std::string_view versionString();

}  // namespace tapwise
