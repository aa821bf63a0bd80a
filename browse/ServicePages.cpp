#include "ServicePages.h"

CServicePg::CServicePg(vendrake::Service service)
    : CBrowserBasePg(wxString::FromUTF8(vendrake::GetService(service).pszTitle))
    , m_service(vendrake::GetService(service))
{
    m_strDescription = wxString::FromUTF8(m_service.pszDescription);
}

std::string CServicePg::GetSearchUrl(std::string domain, std::string keywords) const
{
    return m_service.rule(domain, keywords);
}
