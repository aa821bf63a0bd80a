#pragma once
// The program's commands, one row each: the menus, the toolbar, the keys, the
// status-bar prompts and what each command does and when it can be used are all taken
// from this table.

#include "Ids.h"
#include "Images.h"

#include <optional>
#include <span>
#include <string>

class CFrameCommands;
class CVendrakeView;
class wxEvtHandler;
class wxCommandEvent;
class wxUpdateUIEvent;

namespace vendrake::commands {

// How a menu item shows its command: plain, ticked when on, or one of a group of
// choices (the radio items next to each other in a menu).
enum class ItemKind { Normal, Check, Radio };

// The texts are English; the window shows them translated (wxGetTranslation).
struct Command {
    int id;
    const char* name;               // stable name, used where the layout is stored
    const char* menuText = nullptr; // with its mnemonic; nullptr when the command has no menu item
    // Keys in GTK's accelerator syntax, separated by spaces; the first one is shown in
    // the menu. A command with several keys learns which one was pressed from the
    // event's integer (0 for the first).
    const char* keys = nullptr;
    const char* prompt;  // said in the status bar while the command is pointed at
    const char* tooltip; // also the tool's label
    // What the command does and the rule that enables or ticks it, among the main
    // window's commands or the view's own (the navigation commands); nullptr where the
    // command has none there (the Edit menu's commands that follow the focus are
    // CEditCommands').
    void (CFrameCommands::*run)(const wxCommandEvent&) = nullptr;
    void (CFrameCommands::*state)(wxUpdateUIEvent&) const = nullptr;
    void (CVendrakeView::*viewRun)() = nullptr;
    void (CVendrakeView::*viewState)(wxUpdateUIEvent&) = nullptr;
    std::optional<images::Tool> picture = std::nullopt;
    ItemKind kind = ItemKind::Normal;
};

// Every command, in no particular order.
std::span<const Command> All();
// The row of `id`, or nullptr.
const Command* Find(int id);

// Binds every command's handler and state rule to `target`'s commands; `commands` and
// `view` outlive `target`'s bindings.
void Bind(CFrameCommands& commands, CVendrakeView& view, wxEvtHandler& target);

// A menu of the menu bar: its title and its commands, 0 standing for a separator.
struct Menu {
    const char* title;
    std::span<const int> items;
};
std::span<const Menu> MenuBar();

// The toolbar's commands, 0 standing for a separator.
std::span<const int> ToolBar();
// Names the toolbar's contents: a stored layout made for other tools is not used.
std::string ToolBarSignature();

} // namespace vendrake::commands
