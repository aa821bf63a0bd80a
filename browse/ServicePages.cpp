#include "ServicePages.h"
#include <wx/translation.h>

CServicePg::CServicePg(vendrake::Service service)
    : CBrowserBasePg(wxGetTranslation(vendrake::GetService(service).pszTitle))
    , m_service(vendrake::GetService(service))
{
    m_strDescription = wxGetTranslation(m_service.pszDescription);
}

std::string CServicePg::GetSearchUrl(std::string domain, std::string keywords) const
{
    return m_service.rule(domain, keywords);
}
