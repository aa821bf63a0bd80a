"""Pages a hostile or broken site could send (mode page:<name>), each a function of the
request's URL and path; the GUI tests load them through the program."""

import html
import urllib.parse

from pages import page_controls


def _script_page(url, path, body, script):
    """The default page's controls plus `body` markup and a script run on load."""
    return (
        '<!DOCTYPE html>\n<html><head><meta charset="utf-8">\n'
        '<title>Result %s</title></head>\n<body>\n%s%s\n'
        '<script>window.addEventListener("load", function () {\n%s\n});'
        '</script>\n</body></html>\n'
        % (html.escape(path), page_controls(url), body, script)).encode("utf-8")


def _dialog_page(kind):
    # The answer lands in the title, so a test can read what the page got.
    call = {"alert": "alert('hostile alert')",
            "confirm": "confirm('hostile confirm')",
            "prompt": "prompt('hostile prompt', 'default')",
            "long-alert": "alert('hostile alert ' + 'x'.repeat(1048576))",
            "prompt-line-breaks": "prompt('hostile prompt' + '\\n'.repeat(200), 'default')",
            "confirm-reversed": "confirm('hostile Press OK to \\u202Eredaolnwod')"}[kind]
    return lambda url, path: _script_page(
        url, path, "", "setTimeout(function () { document.title = "
        "'answered ' + String(%s); }, 50);" % call)


# Frames of a page's own content, one of each kind.
_CONTENT_FRAMES = ('<iframe src="about:blank"></iframe>'
                   '<iframe srcdoc="&lt;p&gt;an ad&lt;/p&gt;"></iframe>'
                   '<iframe src="data:text/html,&lt;p&gt;an ad&lt;/p&gt;"></iframe>')
# A frame's address on the page's own server that redirects to a file.
_FILE_REDIRECT = "/frame?fake=redirect:file%3A%2F%2F%2Fetc%2Fpasswd"


# name -> function(url, path) returning the page. Each is a page a hostile or
# broken site could send; the GUI tests load them through the program.
HOSTILE_PAGES = {
    # Refused navigations to 0.2-2 MB addresses of an unknown scheme, 50 a
    # second, for as long as the page is open.
    "scheme-flood": lambda url, path: _script_page(url, path, "",
        "window.floods = 0; setInterval(function () { var n = ++window.floods;"
        " var size = 200000 + (n % 10) * 200000;"
        " location.href = 'unknown-scheme:' + 'x'.repeat(size) + n; }, 20);"),
    # An attachment in a visible iframe and a 150 MB one in a hidden iframe.
    "iframe-attachment": lambda url, path: _script_page(url, path,
        '<iframe id="shown" src="/report.pdf?fake=download"></iframe>'
        '<iframe id="hidden" style="display:none"'
        ' src="/big.bin?fake=attachment:150"></iframe>', ""),
    # An <a download> link clicked by the script, with no gesture.
    "script-download": lambda url, path: _script_page(url, path,
        '<a id="dl" download="notes.txt" href="/notes.txt">notes</a>',
        "document.getElementById('dl').click();"),
    # A link that covers the page, for the engine's context menu.
    "download-link": lambda url, path: (
        '<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>Result %s'
        '</title><style>body{margin:0} a{display:block;width:100vw;'
        'height:100vh;font-size:40px}</style></head><body><a id="dl" '
        'href="/file.bin?fake=download">a file</a></body></html>\n'
        % html.escape(path)).encode("utf-8"),
    "alert": _dialog_page("alert"),
    "confirm": _dialog_page("confirm"),
    "prompt": _dialog_page("prompt"),
    # An alert whose message is 1 MB.
    "long-alert": _dialog_page("long-alert"),
    # A prompt ending in 200 line breaks; a confirm whose text reverses itself (U+202E).
    "prompt-line-breaks": _dialog_page("prompt-line-breaks"),
    "confirm-reversed": _dialog_page("confirm-reversed"),
    # Asks to stay when left, once the person has touched the page.
    "beforeunload": lambda url, path: _script_page(url, path, "",
        "window.addEventListener('beforeunload', function (e) {"
        " e.preventDefault(); e.returnValue = 'stay'; return 'stay'; });"),
    # Loops forever in its load handler, which runs only once a slow picture (5 s)
    # has come: other pages finish loading after this one committed.
    "slow-loop": lambda url, path: _script_page(url, path,
        '<img src="/__fake/slow:5000/pic.png" width="8" height="8">',
        "while (true) {}"),
    # print() ten times a second.
    "print-loop": lambda url, path: _script_page(url, path, "",
        "window.prints = 0;"
        " setInterval(function () { window.prints++; window.print(); }, 100);"),
    # What advertising and measurement put on a result page: frames of the page's own
    # content (about:blank, srcdoc, data:), twelve in the markup and twelve more added
    # once the page has loaded. window.lateFrames counts the added ones that loaded.
    "content-frames": lambda url, path: _script_page(url, path,
        _CONTENT_FRAMES * 4,
        "window.lateFrames = 0; for (var i = 0; i < 12; i++) {"
        " var f = document.createElement('iframe');"
        " f.onload = function () { window.lateFrames++; };"
        " if (i % 3 == 0) f.src = 'about:blank';"
        " else if (i % 3 == 1) f.srcdoc = '<p>late ad</p>';"
        " else f.src = 'data:text/html,<p>late ad</p>';"
        " document.body.appendChild(f); }"),
    # A frame whose server redirects it to a file: address, in the markup, and one added
    # 300 ms after the page has loaded.
    "frame-redirect-file": lambda url, path: _script_page(url, path,
        '<iframe src="%s"></iframe>' % _FILE_REDIRECT, ""),
    "late-frame-redirect-file": lambda url, path: _script_page(url, path, "",
        "setTimeout(function () { var f = document.createElement('iframe');"
        " f.src = '%s'; document.body.appendChild(f); }, 300);" % _FILE_REDIRECT),
    # Text the page puts on the window: a 1 MB tooltip over the whole page, and a link
    # over the whole page whose address is 2 MB.
    "long-tooltip": lambda url, path: _script_page(url, path,
        '<div id="cover" style="position:fixed;left:0;top:0;width:100vw;'
        'height:100vh;background:#eee"></div>',
        "document.getElementById('cover').title = 'tip '.repeat(262144);"
        " window.tipSet = true;"),
    "long-link": lambda url, path: _script_page(url, path,
        '<a id="cover" style="position:fixed;left:0;top:0;width:100vw;'
        'height:100vh;display:block">a link</a>',
        "document.getElementById('cover').href = '/far?q=' + 'x'.repeat(2097152);"
        " window.linkSet = true;"),
    # Sends itself to about:srcdoc, a frame's own content, which the engine lets a top
    # frame open too.
    "top-srcdoc": lambda url, path: _script_page(url, path, "",
        "location.href = 'about:srcdoc';"),
    # A list over the whole page whose second choice reads 1 MB, and has a 1 MB tooltip.
    "long-option": lambda url, path: _script_page(url, path,
        '<select id="cover" style="position:fixed;left:0;top:0;width:100vw;'
        'height:100vh"><option>short</option><option id="long"></option></select>',
        "var o = document.getElementById('long'); o.textContent = 'choice '.repeat(149797);"
        " o.title = 'tip '.repeat(262144); window.optionSet = true;"),
    # Sixteen photos of 4000x3000 pixels shown at 200x150, as a listing's gallery.
    "photos": lambda url, path: _script_page(url, path, "".join(
        '<img src="/__fake/photo/%d.png?of=%s" width="200" height="150">'
        % (n, html.escape(urllib.parse.quote(path, safe=""), quote=True)) for n in range(16)), ""),
    # Once loaded, takes 150 MB more every second, for good (a tab behind runs its
    # timers at most once a second).
    "swell-after-load": lambda url, path: _script_page(url, path, "",
        "window.kept = []; setInterval(function () {"
        " window.kept.push(new Uint8Array(150 * 1048576).fill(1)); }, 1000);"),
    # A prompt every half second; window.answers holds what each one returned.
    "prompt-loop": lambda url, path: _script_page(url, path, "",
        "window.answers = []; setInterval(function () {"
        " window.answers.push(String(prompt('hostile prompt ' + window.answers.length)));"
        " }, 500);"),
}
