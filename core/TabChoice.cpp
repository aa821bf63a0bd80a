#include "TabChoice.h"

#include "TextUtil.h"

#include <algorithm>

namespace vendrake {

ServiceOrder AllServices()
{
    ServiceOrder order;
    for (std::size_t i = 0; i < kServiceCount; ++i)
        order.push_back(static_cast<Service>(i));
    return order;
}

std::optional<Service> FindServiceKey(std::string_view key)
{
    for (std::size_t i = 0; i < kServiceCount; ++i)
        if (EqualsIgnoringAsciiCase(key, g_services[i].pszKey))
            return static_cast<Service>(i);
    return std::nullopt;
}

std::string FormatTabChoice(const ServiceOrder& order)
{
    std::string text;
    for (const Service service : order)
        text.append(text.empty() ? "" : ",").append(GetService(service).pszKey);
    return text;
}

ServiceOrder ParseTabChoice(std::string_view text, std::string& warning)
{
    ServiceOrder order;
    std::string problem;
    std::size_t start = 0;
    while (problem.empty()) {
        const std::size_t comma = text.find(',', start);
        const std::string_view key = text.substr(start, comma - start);
        const auto service = FindServiceKey(key);
        if (!service)
            problem = key.empty() ? "an empty name" : "the unknown service '" + Abbreviate(key, 40) + "'";
        else if (std::find(order.begin(), order.end(), *service) != order.end())
            problem = "the service '" + std::string(key) + "' twice";
        else
            order.push_back(*service);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    if (problem.empty())
        return order;
    warning = "the tabs to show hold " + problem + "; showing all nine services";
    return AllServices();
}

} // namespace vendrake
