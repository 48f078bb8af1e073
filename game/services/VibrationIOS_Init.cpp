/*
 * Start forces creation of the vibrator that VibrationAndroid's calls share.
 */
#include "game/services/VibrationIOS_Init.hpp"

#include "game/services/VibrationAndroid.hpp"

namespace game {

void VibrationIOS_Init::Start() { VibrationAndroid::Initialise(); }

}  // namespace game
