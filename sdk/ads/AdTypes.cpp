/*
 * Turns an ad format into a lower-case word and an error into one line of text.
 */
#include "sdk/ads/AdTypes.hpp"

#include <fmt/format.h>

namespace sdk::ads {

const char* ToString(AdFormat format) { return format == AdFormat::Rewarded ? "rewarded" : "interstitial"; }

std::string AdError::ToString() const { return fmt::format("Code: {}, Domain: {}, Message: {}", code, domain, message); }

}  // namespace sdk::ads
