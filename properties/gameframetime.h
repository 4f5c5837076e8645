// The game frame time as scene properties step their animations: the game time source's
// frame time in seconds, 0 while that source is paused or absent. Animations that cap long
// frames count a step above 0.1 s as 0.01 s, so a stall does not make them jump.
#pragma once

namespace Q2DGameFeature {

float GameFrameTime();
float CappedGameFrameTime();

}  // namespace Q2DGameFeature
