/*
 * Returns the version as a view of a string literal, valid throughout the run.
 */
#include "app/app_info.hpp"

namespace tapwise {
std::string_view versionString() {
    return "0.1.0";
}
}  // namespace tapwise
