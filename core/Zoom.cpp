#include "Zoom.h"

#include <algorithm>
#include <iterator>

namespace vendrake::zoom {

int Clamp(int percent)
{
    return std::clamp(percent, kLevels[0], kLevels[std::size(kLevels) - 1]);
}

int Step(int percent, int direction)
{
    percent = Clamp(percent);
    if (direction > 0) {
        const auto next = std::upper_bound(std::begin(kLevels), std::end(kLevels), percent);
        return next == std::end(kLevels) ? kLevels[std::size(kLevels) - 1] : *next;
    }
    if (direction < 0) {
        const auto first = std::lower_bound(std::begin(kLevels), std::end(kLevels), percent);
        return first == std::begin(kLevels) ? kLevels[0] : *std::prev(first);
    }
    return percent;
}

} // namespace vendrake::zoom
