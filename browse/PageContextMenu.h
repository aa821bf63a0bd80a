#pragma once
// The engine's context menu of a page, as the program offers it.

typedef struct _WebKitWebView WebKitWebView;

namespace vendrake {

// Makes `view` offer its menu so ("context-menu").
void OfferPageContextMenu(WebKitWebView* view);

} // namespace vendrake
