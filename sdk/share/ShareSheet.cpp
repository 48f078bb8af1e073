/*
 * Maps a share outcome to fixed text; a value outside the enum also reads as Failed.
 */
#include "sdk/share/ShareSheet.hpp"

namespace sdk::share {

const char* ShareOutcomeName(ShareOutcome outcome) {
  switch (outcome) {
    case ShareOutcome::Shared:
      return "Shared";
    case ShareOutcome::Dismissed:
      return "Dismissed";
    case ShareOutcome::Failed:
      return "Failed";
  }
  return "Failed";
}

}  // namespace sdk::share
