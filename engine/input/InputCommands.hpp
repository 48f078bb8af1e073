#pragma once
// The automation console's input commands: "tap X Y" (screen pixels, origin bottom-left, as the
// state snapshot reports positions) and "key NAME down|up|press". They queue scripted input on the
// world's Input, which applies it at the start of the next frame, exactly like a player's.
namespace engine {

class Console;
class World;

// The world's Input is looked up at each command; without one the command says so.
void AddInputCommands(Console& console, World& world);

}  // namespace engine
