#include "SiteTable.h"

#include "Translatable.h"

namespace vendrake {

// The title markers are kept for completeness of the row; no operation reads them, so
// their values only need to be plausible texts in the site's language. The text is UTF-8.
// clang-format off
const std::array<SiteInfo, kSiteCount> g_sites = {{
    {N_("United States"), "US", "ebay.com", "0",
     "eBay", "End time", "Time left", "Ended", "711-53200-19255-0", "USD"},
    {N_("Australia"), "AU", "ebay.com.au", "15",
     "eBay", "End time", "Time left", "Ended", "705-53470-19255-0", "AUD"},
    {N_("Austria"), "AT", "ebay.at", "16",
     "eBay", "Angebotsende", "Restzeit", "Beendet", "5221-53469-19255-0", "EUR"},
    {N_("Belgium (Dutch)"), "BENL", "benl.ebay.be", "123",
     "eBay", "Eindtijd", "Resterende tijd", "Beëindigd", "1553-53471-19255-0", "EUR"},
    {N_("Belgium (French)"), "BEFR", "befr.ebay.be", "23",
     "eBay", "Heure de fin", "Temps restant", "Terminé", "1553-53471-19255-0", "EUR"},
    {N_("Canada"), "CA", "ebay.ca", "2",
     "eBay", "End time", "Time left", "Ended", "706-53473-19255-0", "CAD"},
    {N_("France"), "FR", "ebay.fr", "71",
     "eBay", "Heure de fin", "Temps restant", "Terminé", "709-53476-19255-0", "EUR"},
    {N_("Germany"), "DE", "ebay.de", "77",
     "eBay", "Angebotsende", "Restzeit", "Beendet", "707-53477-19255-0", "EUR"},
    {N_("India"), "IN", "ebay.in", "203",
     "eBay", "End time", "Time left", "Ended", "4686-53472-19255-0", "INR"},
    {N_("Italy"), "IT", "ebay.it", "101",
     "eBay", "Data di fine", "Tempo mancante", "Terminata", "724-53478-19255-0", "EUR"},
    {N_("Ireland"), "IE", "ebay.ie", "205",
     "eBay", "End time", "Time left", "Ended", "5282-53468-19255-0", "EUR"},
    {N_("Netherlands"), "NL", "ebay.nl", "146",
     "eBay", "Eindtijd", "Resterende tijd", "Beëindigd", "1346-53482-19255-0", "EUR"},
    {N_("Singapore"), "SG", "ebay.com.sg", "216",
     "eBay", "End time", "Time left", "Ended", "3423-53474-19255-0", "SGD"},
    {N_("Spain"), "ES", "ebay.es", "186",
     "eBay", "Fecha de finalización", "Tiempo restante", "Finalizado", "1185-53479-19255-0", "EUR"},
    {N_("Switzerland"), "CH", "ebay.ch", "193",
     "eBay", "Angebotsende", "Restzeit", "Beendet", "5222-53480-19255-0", "CHF"},
    {N_("United Kingdom"), "UK", "ebay.co.uk", "3",
     "eBay", "End time", "Time left", "Ended", "710-53481-19255-0", "GBP"},
}};
// clang-format on

} // namespace vendrake
