/*
 * Hands out SWISH_VERSION as a view, without copying the text.
 */
#include "apps/swishvale/Version.hpp"

namespace app {

std::string_view GameVersion() { return SWISH_VERSION; }

}  // namespace app
