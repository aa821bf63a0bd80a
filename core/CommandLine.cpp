#include "CommandLine.h"

#include "SiteChoice.h"
#include "SiteTable.h"
#include "FormatText.h"
#include "TextUtil.h"
#include "Translatable.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <utility>

namespace vendrake {
namespace {

enum class Switch {
    Help,
    Version,
    Verbose,
    Site,
    NewSearch,
    Watch,
    Addresses,
    Compare,
    Print,
    PrintTo,
    Register,
    Unregister,
    Embedding,
    Automation,
    Dde,
};

// One row a switch: it feeds both the parser and --help.
struct SwitchRow {
    Switch which;
    // As the help shows it first, then its other spellings.
    std::array<std::string_view, 4> names;
    const char* pszArgs = ""; // what follows it in the help, translated
    const char* pszHelp = "";
    bool exactCase = false;     // else its names match regardless of case
    bool takesValue = false;    // its value may also come after "="
    bool compatibility = false; // kept for older command lines; "-" in the help, not "--"
};

constexpr SwitchRow kSwitches[] = {
    {.which = Switch::Help, .names = {"help"}, .pszHelp = N_("show this help and exit")},
    {.which = Switch::Version, .names = {"version"}, .pszHelp = N_("show the version and exit")},
    {.which = Switch::Verbose, .names = {"verbose"}, .pszHelp = N_("log timestamped lifecycle events to stderr")},
    {.which = Switch::Site,
     .names = {"site"},
     .pszArgs = N_("CODE [KEYWORDS...]"),
     .pszHelp = N_("open the window on the site CODE (its code or its domain, listed below) and search "
                   "KEYWORDS there at once"),
     .takesValue = true},
    {.which = Switch::NewSearch, .names = {"new-search"}, .pszHelp = N_("open the window ready for new keywords")},
    {.which = Switch::Watch,
     .names = {"watch"},
     .pszArgs = N_("CODE KEYWORDS..."),
     .pszHelp = N_("as --site, and watch the search: its new listings are told on the desktop"),
     .takesValue = true},
    {.which = Switch::Addresses,
     .names = {"addresses"},
     .pszArgs = N_("SET"),
     .pszHelp = N_("search today's eBay (SET is current, the default) or with the first addresses (classic); "
                   "kept for the next start"),
     .takesValue = true},
    {.which = Switch::Compare,
     .names = {"compare"},
     .pszArgs = N_("LIST [KEYWORDS...]"),
     .pszHelp = N_("compare 2 to 9 sites side by side, one tab a site (LIST: their codes or domains joined by "
                   "commas, such as UK,DE,FR), and search KEYWORDS there at once, lowest price + shipping first"),
     .takesValue = true},
    {.which = Switch::Print,
     .names = {"p"},
     .pszArgs = N_("FILE"),
     .pszHelp = N_("open FILE without a window and exit (nothing is printed)"),
     .exactCase = true,
     .compatibility = true},
    {.which = Switch::PrintTo,
     .names = {"pt"},
     .pszArgs = N_("FILE PRINTER DRIVER PORT"),
     .pszHelp = N_("the same; the printer, driver and port go unused"),
     .exactCase = true,
     .compatibility = true},
    {.which = Switch::Register,
     .names = {"Register", "Regserver", "RegisterPerUser", "RegserverPerUser"},
     .pszHelp = N_("nothing to register: exit"),
     .compatibility = true},
    {.which = Switch::Unregister,
     .names = {"Unregister", "Unregserver", "UnregisterPerUser", "UnregserverPerUser"},
     .pszHelp = N_("delete the settings file, say so and exit"),
     .compatibility = true},
    {.which = Switch::Embedding,
     .names = {"Embedding"},
     .pszHelp = N_("with -Unregister: say nothing"),
     .compatibility = true},
    {.which = Switch::Automation,
     .names = {"Automation"},
     .pszHelp = N_("accepted; changes nothing"),
     .compatibility = true},
    {.which = Switch::Dde,
     .names = {"dde"},
     .pszHelp = N_("not supported on Linux: say so and exit"),
     .exactCase = true,
     .compatibility = true},
};

// The row of the switch called `name`, or none.
const SwitchRow* FindSwitch(std::string_view name)
{
    for (const SwitchRow& row : kSwitches)
        for (const std::string_view spelling : row.names)
            if (!spelling.empty() && (row.exactCase ? name == spelling : EqualsIgnoringAsciiCase(name, spelling)))
                return &row;
    return nullptr;
}

enum class ToolkitOption {
    None,
    Single,    // the whole option is this one argument
    ValueNext, // the option's value is the next argument
};

// GTK takes these options out of the argument list itself when it starts, so they are
// handed on to it rather than refused. GTK reads only the "--" spelling, exactly as
// written; "-display" would reach the program unread, so it is not taken for GTK's.
ToolkitOption ClassifyToolkitOption(std::string_view arg)
{
    if (!arg.starts_with("--")) {
        return ToolkitOption::None;
    }
    const std::string_view body = arg.substr(2);
    const std::size_t equals = body.find('=');
    const std::string_view key = body.substr(0, equals);
    const bool hasValue = equals != std::string_view::npos;

    if (key == "display" || key == "name" || key == "class") {
        return hasValue ? ToolkitOption::Single : ToolkitOption::ValueNext;
    }
    if (key.starts_with("gtk-") || key.starts_with("gdk-")) {
        // These carry a value only as "=value": a following argument stays ours.
        return ToolkitOption::Single;
    }
    if (!hasValue && (key == "g-fatal-warnings" || key == "sync")) {
        return ToolkitOption::Single;
    }
    return ToolkitOption::None;
}

// A switch begins with "-" or "--" and names something after it. A lone "-" is a file
// name (as for many Linux tools), and "/" begins an absolute path, never a switch.
bool IsSwitch(std::string_view arg)
{
    return arg.size() > 1 && arg[0] == '-';
}

std::string_view SwitchName(std::string_view arg)
{
    return arg.substr(arg.starts_with("--") ? 2 : 1);
}

CommandLine Fail(std::string message)
{
    CommandLine line;
    line.action = CommandLine::Action::Error;
    line.error = std::move(message);
    return line;
}

// `problem`, then on the lines below it the sites to choose from.
CommandLine FailWithSites(const std::string& problem)
{
    std::string list = SiteList();
    list.pop_back(); // the last line's end is the message's
    return Fail(problem + "\n" + list);
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args, const Translator& tr)
{
    CommandLine line;
    std::vector<std::string> positional;
    bool help = false;
    bool version = false;
    bool print = false;
    bool printTo = false;
    bool dde = false;
    bool registerAll = false;
    bool unregister = false;
    bool switchesEnded = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (switchesEnded || !IsSwitch(arg)) {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            switchesEnded = true;
            continue;
        }

        switch (ClassifyToolkitOption(arg)) {
        case ToolkitOption::Single:
            line.toolkitArgs.push_back(arg);
            continue;
        case ToolkitOption::ValueNext:
            // The value is taken as it stands, even when it begins with "-", as GTK does.
            if (i + 1 == args.size()) {
                return Fail("vendrake: option '" + arg + "' needs a value; try 'vendrake --help'");
            }
            line.toolkitArgs.push_back(arg);
            line.toolkitArgs.push_back(args[++i]);
            continue;
        case ToolkitOption::None:
            break;
        }

        // A switch that takes a value takes it after "=" as well; on any other switch a
        // value makes it unknown. An unknown switch is refused even beside --help: a
        // mistyped switch should be seen, not skipped.
        const std::string_view name = SwitchName(arg);
        const std::size_t equals = name.find('=');
        const SwitchRow* row = FindSwitch(name.substr(0, equals));
        if (!row || (equals != std::string_view::npos && !row->takesValue)) {
            return Fail("vendrake: unknown option '" + arg + "'; try 'vendrake --help'");
        }

        switch (row->which) {
        case Switch::Help:
            help = true;
            break;
        case Switch::Version:
            version = true;
            break;
        case Switch::Verbose:
            line.verbose = true;
            break;
        case Switch::Print:
            print = true;
            break;
        case Switch::PrintTo:
            printTo = true;
            break;
        case Switch::Dde:
            dde = true;
            break;
        case Switch::Register:
            registerAll = true;
            break;
        case Switch::Unregister:
            unregister = true;
            break;
        case Switch::Embedding:
            line.embedding = true;
            break;
        case Switch::Automation:
            line.automation = true;
            break;
        case Switch::NewSearch:
            line.newSearch = true;
            break;
        case Switch::Watch:
            line.watch = true;
            [[fallthrough]];
        case Switch::Site: {
            // The code is taken as it stands, even when it begins with "-".
            if (equals == std::string_view::npos && i + 1 == args.size()) {
                return FailWithSites("vendrake: option '" + arg +
                                     "' needs a site code; give one of these, or the site's domain:");
            }
            const std::string_view code =
                equals == std::string_view::npos ? std::string_view(args[++i]) : name.substr(equals + 1);
            line.site = FindSite(code);
            if (!line.site) {
                return FailWithSites("vendrake: unknown site '" + std::string(code) +
                                     "'; give one of these codes, or the site's domain:");
            }
            break;
        }
        case Switch::Addresses: {
            if (equals == std::string_view::npos && i + 1 == args.size()) {
                return Fail("vendrake: option '" + arg + "' needs 'current' or 'classic'");
            }
            const std::string_view set =
                equals == std::string_view::npos ? std::string_view(args[++i]) : name.substr(equals + 1);
            line.addresses = ParseAddressSet(set);
            if (!line.addresses) {
                return Fail("vendrake: unknown address set '" + Abbreviate(set, 80) + "'; give 'current' or 'classic'");
            }
            break;
        }
        case Switch::Compare: {
            // One line, which names only the sites that can be compared.
            if (equals == std::string_view::npos && i + 1 == args.size()) {
                return Fail(FormatText(tr.text(N_("vendrake: option '%s' needs %zu to %zu sites joined by commas, "
                                                  "such as UK,DE,FR; the sites (codes or domains): %s")),
                                       arg.c_str(), kMinCompareSites, kMaxCompareSites, CompareSiteCodes().c_str()));
            }
            const std::string_view list =
                equals == std::string_view::npos ? std::string_view(args[++i]) : name.substr(equals + 1);
            CompareSiteList sites = ParseCompareSites(list, tr);
            if (!sites.error.empty()) {
                return Fail(
                    FormatText(tr.text(N_("vendrake: option '--compare': %s; the sites (codes or domains): %s")),
                               sites.error.c_str(), CompareSiteCodes().c_str()));
            }
            line.compareSites = std::move(sites.sites);
            break;
        }
        }
    }

    // Further positional arguments, beyond those the switches need, are ignored.
    if (!positional.empty()) {
        line.path = positional[0];
    }
    if (printTo && positional.size() >= 4) {
        line.printer = positional[1];
        line.driver = positional[2];
        line.port = positional[3];
    }

    // Asking for help or the version always answers, whatever else the line holds.
    if (help) {
        line.action = CommandLine::Action::Help;
        return line;
    }
    if (version) {
        line.action = CommandLine::Action::Version;
        return line;
    }

    // An incomplete print request makes the whole line wrong, even beside a switch that
    // outranks printing: a malformed line should not go on to delete the settings.
    if (printTo && (line.path.empty() || line.printer.empty() || line.driver.empty() || line.port.empty())) {
        return Fail("vendrake: -pt needs a file, a printer, a driver and a port");
    }
    if (print && line.path.empty()) {
        return Fail("vendrake: -p needs a file to print");
    }

    // When several actions are given, one is carried out, in this order of rank:
    // Unregister, Register, dde, print, an ordinary run. "Embedding" and "Automation"
    // only set their flags and never choose the action.
    if (unregister) {
        line.action = CommandLine::Action::Unregister;
    } else if (registerAll) {
        line.action = CommandLine::Action::Register;
    } else if (dde) {
        line.action = CommandLine::Action::Dde;
    } else if (print || printTo) {
        line.action = CommandLine::Action::Print;
    } else {
        line.action = CommandLine::Action::Run;
    }
    // After --site or --compare the arguments are the keywords, not a file.
    if (line.action == CommandLine::Action::Run && line.watch && positional.empty()) {
        return Fail("vendrake: option '--watch' needs keywords after the site code; try 'vendrake --help'");
    }
    if (line.action == CommandLine::Action::Run && (line.site || line.compareSites)) {
        line.path.clear();
        if (!positional.empty()) {
            std::string keywords;
            for (const std::string& word : positional) {
                keywords += (keywords.empty() ? "" : " ") + word;
            }
            line.keywords = keywords;
        }
    } else {
        line.site.reset();
        line.compareSites.reset();
        line.watch = false;
    }
    return line;
}

std::string SiteList()
{
    auto column = [](std::string text, std::size_t width) {
        text.resize(std::max(width, text.size()), ' ');
        return text;
    };
    std::string list;
    for (const SiteInfo& site : g_sites) {
        list += "  " + column(site.pszSiteCode, 6) + column(site.pszCountry, 19) + site.pszDomain + "\n";
    }
    return list;
}

namespace {

constexpr std::size_t kHelpWidth = 80;  // a terminal's
constexpr std::size_t kHelpColumn = 32; // where the help of a switch begins

// The terminal columns `text` takes: one a character of UTF-8.
std::size_t Columns(std::string_view text)
{
    return std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
}

// `left`, indented, then `help` from kHelpColumn on, its words wrapped to kHelpWidth; a
// `left` too wide for its column puts the help on the next line.
std::string HelpRow(const std::string& left, const std::string& help)
{
    std::string text = "  " + left;
    std::size_t column = Columns(text);
    if (column + 2 > kHelpColumn) {
        text += "\n";
        column = 0;
    }
    text.append(kHelpColumn - column, ' ');
    column = kHelpColumn;
    std::size_t at = 0;
    for (bool first = true; at < help.size(); first = false) {
        const std::size_t space = std::min(help.find(' ', at), help.size());
        const std::string_view word = std::string_view(help).substr(at, space - at);
        if (!first && column + 1 + Columns(word) > kHelpWidth) {
            text += "\n" + std::string(kHelpColumn, ' ');
            column = kHelpColumn;
        } else if (!first) {
            text += ' ';
            ++column;
        }
        text += word;
        column += Columns(word);
        at = space + 1;
    }
    return text + "\n";
}

// The rows of the switches of today, or of those kept for older command lines.
std::string SwitchRows(bool compatibility, Translate tr)
{
    const std::string dash = compatibility ? "-" : "--";
    std::string text;
    for (const SwitchRow& row : kSwitches) {
        if (row.compatibility != compatibility)
            continue;
        std::string left = dash + std::string(row.names[0]);
        if (*row.pszArgs)
            left += " " + tr(row.pszArgs);
        std::string others;
        for (const std::string_view name : std::span(row.names).subspan(1))
            if (!name.empty())
                others += (others.empty() ? "" : ", ") + dash + std::string(name);
        std::string help = tr(row.pszHelp);
        if (!others.empty())
            help += " (" + FormatText(tr(N_("also %s")), others.c_str()) + ")";
        text += HelpRow(left, help);
    }
    return text;
}

} // namespace

std::string UsageText(Translate tr)
{
    const std::string folder = kVendorFolder;
    return tr(N_("Usage: vendrake [OPTION...] [FILE]\n"
                 "Search sixteen eBay sites in nine services at once.\n")) +
        "\n" + HelpRow(tr(N_("FILE")), tr(N_("open FILE as the document"))) + SwitchRows(false, tr) + "\n" +
        tr(N_("While Vendrake runs, a second start hands its file, site and keywords to the\n"
              "running window, which comes to the front, and ends.\n")) +
        "\n" +
        tr(N_("Switches begin with \"-\" or \"--\"; an argument that begins with \"/\" is a file,\n"
              "and \"--\" ends the switches. GTK options such as --display=DISPLAY go to GTK.\n")) +
        "\n" + tr(N_("Compatibility switches, kept so that older command lines still work:\n")) + SwitchRows(true, tr) +
        tr(N_("The names p, pt and dde are case-sensitive, the others are not.\n")) + "\n" +
        tr(N_("Sites for --site (code, country, domain):\n")) + SiteList() + "\n" + tr(N_("Files:\n")) +
        "  $XDG_CONFIG_HOME/" + folder + "/Vendrake.conf  " + tr(N_("the settings")) + "\n" + "      (" +
        tr(N_("default")) + " ~/.config/" + folder + "/Vendrake.conf)\n" + "  $XDG_DATA_HOME/" + folder + "  " +
        tr(N_("cookies and site data")) + "\n" + "      (" + tr(N_("default")) + " ~/.local/share/" + folder + ")\n" +
        "  $XDG_CACHE_HOME/" + folder + "  " + tr(N_("the web cache")) + "\n" + "      (" + tr(N_("default")) +
        " ~/.cache/" + folder + ")\n" +
        tr(N_("The web engine takes its proxy from http_proxy, https_proxy and no_proxy.\n"
              "See vendrake(1) for more.\n"));
}

} // namespace vendrake
