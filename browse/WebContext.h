#pragma once
// The one web context that every view of the program shares, with the program's own
// "res" scheme registered on it.

#include "WebAddress.h"

#include <string>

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

} // namespace vendrake
