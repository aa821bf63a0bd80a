#pragma once
// A page's tooltips, cut short (vendrake::ShownText) before the toolkit lays them out.

typedef struct _WebKitWebView WebKitWebView;

namespace vendrake {

// Makes `view` cut its pages' tooltips so ("query-tooltip").
void CutTooltipsShort(WebKitWebView* view);

} // namespace vendrake
