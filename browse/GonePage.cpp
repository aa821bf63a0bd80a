#include "GonePage.h"

#include "AddressSets.h"
#include "PageTemplate.h"
#include "Resources.h"
#include "SiteChoice.h"
#include "SiteTable.h"
#include "TextUtil.h"
#include "Translatable.h"
#include "Translate.h"
#include "WebAddress.h"

#include <glib.h>
#include <wx/string.h>

#include <cstdlib>
#include <memory>

namespace vendrake {
namespace {

// The keywords as the link shows them; the address carries them whole.
constexpr size_t kShownKeywords = 200;

constexpr const char* kService = "service";
constexpr const char* kDomain = "domain";
constexpr const char* kKeywords = "keywords";

std::string HostOf(const std::string& url)
{
    std::unique_ptr<GUri, decltype(&g_uri_unref)> uri(g_uri_parse(url.c_str(), G_URI_FLAGS_ENCODED, nullptr),
                                                      &g_uri_unref);
    const char* host = uri ? g_uri_get_host(uri.get()) : nullptr;
    return host ? host : "";
}

} // namespace

std::string GonePageAddress(Service service, std::string_view domain, std::string_view keywords)
{
    return OwnPageAddress(std::string(kGonePageName) + "?" + kService + "=" +
                          std::to_string(static_cast<size_t>(service)) + "&" + kDomain + "=" + PercentEncode(domain) +
                          "&" + kKeywords + "=" + PercentEncode(keywords));
}

std::optional<std::string> GonePageHtmlFor(std::string_view query)
{
    GHashTable* params = g_uri_parse_params(std::string(query).c_str(), -1, "&", G_URI_PARAMS_NONE, nullptr);
    if (!params)
        return std::nullopt;
    std::unique_ptr<GHashTable, decltype(&g_hash_table_unref)> owner(params, &g_hash_table_unref);
    auto param = [params](const char* name) {
        const auto* value = static_cast<const char*>(g_hash_table_lookup(params, name));
        return value ? std::string(value) : std::string();
    };
    const std::string serviceText = param(kService);
    const std::string domain = param(kDomain);
    const std::string keywords = param(kKeywords);
    char* end = nullptr;
    const unsigned long index = std::strtoul(serviceText.c_str(), &end, 10);
    if (serviceText.empty() || *end || index >= kServiceCount)
        return std::nullopt;
    return GonePageHtml(static_cast<Service>(index), domain, keywords);
}

std::optional<std::string> GonePageHtml(Service service, std::string_view domain, std::string_view keywords)
{
    const auto site = FindSite(domain);
    if (!site)
        return std::nullopt;
    const SearchTarget target = GetSearchTarget(AddressSet::Current, service, domain, keywords);
    if (target.gone == SearchTarget::Gone::No || target.liveUrl.empty())
        return std::nullopt;

    const std::string title = Tr(GetService(service).pszTitle);
    const std::string heading = target.gone == SearchTarget::Gone::Service
        ? wxString::Format(wxString::FromUTF8(Tr(N_("eBay no longer offers %s."))), wxString::FromUTF8(title))
              .utf8_string()
        : wxString::Format(wxString::FromUTF8(Tr(N_("eBay no longer runs a marketplace in %s."))),
                           wxString::FromUTF8(Tr(g_sites[*site].pszCountry)))
              .utf8_string();
    const std::string link =
        wxString::Format(wxString::FromUTF8(Tr(N_("Search %s for \"%s\""))), wxString::FromUTF8(HostOf(target.liveUrl)),
                         wxString::FromUTF8(Abbreviate(keywords, kShownKeywords)))
            .utf8_string();
    const auto page = res::Find(res::kGonePage);
    const PageField fields[] = {
        {"{title}", title},
        {"{heading}", heading},
        {"{explanation}",
         Tr(N_("There is nothing to load in this tab. The nearest live search for the same keywords is here:"))},
        {"{live}", target.liveUrl},
        {"{link}", link},
    };
    return FillTemplate(std::string(page.begin(), page.end()), fields);
}

} // namespace vendrake
