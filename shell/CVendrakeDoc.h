#pragma once
// The one document. It holds no content: File New and File Open only change its title.

#include <wx/string.h>
#include <wx/translation.h>

class CVendrakeDoc {
public:
    static constexpr const char* kNewTitle = wxTRANSLATE("Searching eBay Made Easier!");

    // Renews the document: title "Searching eBay Made Easier!" in the user's language, no
    // file.
    bool OnNewDocument();
    // Opens `path` for reading and closes it again without reading anything; on success
    // the title becomes the file's name. On failure nothing changes and `error` says why.
    bool OnOpenDocument(const wxString& path, wxString& error);

    const wxString& GetTitle() const { return m_strTitle; }

private:
    wxString m_strTitle;
};
