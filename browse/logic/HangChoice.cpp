#include "HangChoice.h"

namespace vendrake {

std::vector<std::size_t> PagesThatHang(const std::vector<LoadMark>& views)
{
    std::vector<std::size_t> chosen;
    for (std::size_t i = 0; i < views.size(); ++i)
        if (views[i].unfinished)
            chosen.push_back(i);
    if (!chosen.empty() || views.empty())
        return chosen;
    std::size_t latest = 0;
    for (std::size_t i = 1; i < views.size(); ++i)
        if (views[i].lastEvent > views[latest].lastEvent)
            latest = i;
    return {latest};
}

} // namespace vendrake
