// Outlines the listings a watched search found new: each link to one of `numbers` (item
// numbers joined by commas, handed in by the program) and the listing around it. The body of a function,
// run in a script world of the program's own.
const wanted = new Set(String(numbers).split(","));
let marked = 0;
for (const a of document.querySelectorAll('a[href*="/itm/"]')) {
    const match = /^\/itm\/(?:[^/]+\/)?(\d+)\/?$/.exec(new URL(a.href, location.href).pathname);
    if (!match || !wanted.has(match[1]))
        continue;
    const entry = a.closest("li, article, .s-item, .item") || a;
    entry.style.outline = "3px solid #f5a623";
    entry.style.outlineOffset = "2px";
    entry.setAttribute("data-vendrake-new", "");
    ++marked;
}
return marked;
