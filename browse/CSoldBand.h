#pragma once
// The band over the sold-listings tab that says what the page's listings sold for: how
// many, the median, lowest and highest price + shipping in the site's currency, and over
// which days; or that the page's listings could not be read, with no figures.

#include "Listings.h"

#include <wx/panel.h>

class wxStaticText;

class CSoldBand : public wxPanel {
public:
    explicit CSoldBand(wxWindow* parent);

    // Says what `page` sold for, or that it shows no figures, and shows the band.
    void ShowListings(const vendrake::ListingPage& page);
    // The band's text, as it reads and as screen readers read it.
    wxString GetText() const;

private:
    void SetText(const wxString& text);

    wxStaticText* m_pText = nullptr;
};
