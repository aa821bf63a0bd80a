#pragma once
// The program's command line. Switches begin with "-" or "--"; an argument that begins
// with "/" is a path, as everywhere on Linux.

#include "AddressSets.h"
#include "CompareSites.h"
#include "ProgramInfo.h"
#include "Translatable.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vendrake {

struct CommandLine {
    enum class Action {
        Run,        // open a new document (or `path`) and show the main window
        Print,      // "p" / "pt": open `path` hidden, then end
        Register,   // "Register" and siblings: nothing to register; end
        Unregister, // "Unregister" and siblings: delete the settings; end
        Dde,        // "dde": not supported here; end
        Help,       // "--help": usage on standard output
        Version,    // "--version"
        Error,      // `error` says what is wrong
    };

    Action action = Action::Run;
    std::string path;    // the document to open, "" for a new one
    std::string printer; // "pt" only: printer, driver and port, in that order
    std::string driver;
    std::string port;
    bool embedding = false;  // "Embedding": Unregister shows no message
    bool automation = false; // "Automation": accepted, changes nothing else
    bool verbose = false;    // "--verbose": log lifecycle events to standard error
    // "--site CODE [KEYWORDS...]": the site to show (its index in g_sites), and with
    // Action::Run the keywords to search there at once (the arguments after the code,
    // joined by spaces), if any were given. A print or register action ignores both.
    std::optional<std::size_t> site;
    std::optional<std::string> keywords;
    bool newSearch = false; // "--new-search": the keyword box ready for new keywords
    // "--watch CODE KEYWORDS...": as --site, and the search is also kept as watched.
    bool watch = false;
    std::optional<AddressSet> addresses; // "--addresses current|classic"
    // "--compare LIST [KEYWORDS...]": the sites to compare (indexes into g_sites, as
    // ParseCompareSites reads LIST), and with Action::Run the keywords as for --site.
    std::optional<std::vector<std::size_t>> compareSites;
    std::string error;                    // Action::Error: what is wrong (one line, then perhaps a list)
    std::vector<std::string> toolkitArgs; // options the GUI toolkit takes itself
};

// Parses the arguments after the program name. The errors of --compare are said through
// `tr`; the others in English.
CommandLine ParseCommandLine(const std::vector<std::string>& args, const Translator& tr = {});

// The sites, one a line: code, country and domain; for a command line that names none.
std::string SiteList();

// What --help prints, each paragraph through `tr`.
std::string UsageText(Translate tr = Untranslated);

} // namespace vendrake
