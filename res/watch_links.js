// The addresses of the page's links to listings, one a line, for a watched search's
// check. Run in a script world of the program's own, so the page's scripts can neither
// see nor change it; the program bounds and checks what it returns all the same.
(function () {
    const most = 2000;
    const links = [];
    for (const a of document.querySelectorAll('a[href*="/itm/"]')) {
        if (links.length >= most)
            break;
        links.push(String(a.href).slice(0, 2048));
    }
    return links.join("\n");
})();
