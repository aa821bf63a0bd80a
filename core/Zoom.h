#pragma once
// The zoom levels of the pages, in percent, as browsers step through them.

namespace vendrake::zoom {

inline constexpr int kLevels[] = {30, 50, 67, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300};
inline constexpr int kDefault = 100;

// The level a step from `percent` reaches: the next larger one for a positive `direction`,
// the next smaller one for a negative one; at either end it stays there. A level between
// two steps goes to the nearer step in that direction.
int Step(int percent, int direction);
// `percent` within the lowest and highest level.
int Clamp(int percent);

} // namespace vendrake::zoom
