#pragma once
// The one web context that every view of the program shares, with the program's own
// "res" scheme registered on it.

#include <string>
#include <string_view>

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitSettings WebKitSettings;
typedef struct _WebKitWebView WebKitWebView;

namespace vendrake {

// Created on first use; the sheet's web process group hands it to its views (and refuses
// their downloads on it). The "res" scheme serves the start page and its picture from
// the program's compiled-in resources; it is local, so remote pages cannot load it.
WebKitWebContext* WebContext();

// The settings every view shares.
WebKitSettings* WebSettings();

// Where cookies and site data are kept between runs:
// "$XDG_DATA_HOME/Orrimax Vendrake" (default ~/.local/share/Orrimax Vendrake); "" without
// an absolute home, when they are kept for the run only (see UserFolder).
std::string DataFolder();

// The address of the program's own page `name` (and query), "res://<executable
// path>/<name>", or "" when the executable's path is not known. Every page the "res"
// scheme serves begins with OwnPageAddress("").
std::string OwnPageAddress(std::string_view name);

// OwnPageAddress("313"): the start page.
std::string StartPageAddress();

// The executable's full path, or "" when it cannot be found. Needs no toolkit.
std::string ExecutablePath();

inline constexpr int IDR_HTML_START = 313;
inline constexpr int IDB_START_PICTURE = 321;

} // namespace vendrake
