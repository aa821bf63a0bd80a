#include "CKeywordOffer.h"

#include <gtk/gtk.h>
#include <wx/textctrl.h>

CKeywordOffer::CKeywordOffer(wxTextCtrl* box, Forget forget)
    : m_pBox(box)
    , m_forget(std::move(forget))
{
    // The box hears its keys before the toolkit's list does, Delete included.
    m_pBox->Bind(wxEVT_KEY_DOWN, &CKeywordOffer::OnKeyDown, this);
}

void CKeywordOffer::Offer(const wxArrayString& keywords)
{
    // A new completion each time: the old one takes along the offer it was about to make
    // for the text typed before Enter, so the keywords just searched do not pop up. Made
    // here, not with the toolkit's AutoComplete(), which never frees a completion it
    // replaces: with its list and popup that kept about 125 KB a search.
    m_strChosen.clear();
    GtkEntry* entry = GTK_ENTRY(m_pBox->GetHandle());
    if (keywords.empty()) {
        gtk_entry_set_completion(entry, nullptr);
        return;
    }
    GtkListStore* list = gtk_list_store_new(1, G_TYPE_STRING);
    for (const wxString& text : keywords)
        gtk_list_store_insert_with_values(list, nullptr, -1, 0, text.utf8_str().data(), -1);
    GtkEntryCompletion* completion = gtk_entry_completion_new();
    gtk_entry_completion_set_model(completion, GTK_TREE_MODEL(list));
    gtk_entry_completion_set_text_column(completion, 0);
    gtk_entry_completion_set_inline_selection(completion, TRUE);
    g_signal_connect(completion, "cursor-on-match", G_CALLBACK(OnCursorOnMatch), this);
    g_object_unref(list);
    // The box holds the only reference: the completion it replaces goes, popup and all.
    gtk_entry_set_completion(entry, completion);
    g_object_unref(completion);
}

int CKeywordOffer::OnCursorOnMatch(GtkEntryCompletion*, GtkTreeModel* model, GtkTreeIter* row, CKeywordOffer* self)
{
    gchar* text = nullptr;
    gtk_tree_model_get(model, row, 0, &text, -1);
    self->m_strChosen = text ? text : "";
    g_free(text);
    return FALSE; // the toolkit puts the keywords in the box
}

bool CKeywordOffer::ListShown() const
{
    bool shown = false;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
        shown = shown ||
            (gtk_window_get_attached_to(GTK_WINDOW(w->data)) == m_pBox->GetHandle() &&
             gtk_widget_get_mapped(GTK_WIDGET(w->data)));
    g_list_free(windows);
    return shown;
}

wxArrayString CKeywordOffer::Offered() const
{
    wxArrayString keywords;
    GtkEntryCompletion* completion = gtk_entry_get_completion(GTK_ENTRY(m_pBox->GetHandle()));
    GtkTreeModel* model = completion ? gtk_entry_completion_get_model(completion) : nullptr;
    GtkTreeIter row;
    for (bool more = model && gtk_tree_model_get_iter_first(model, &row); more;
         more = gtk_tree_model_iter_next(model, &row)) {
        gchar* text = nullptr;
        gtk_tree_model_get(model, &row, 0, &text, -1);
        keywords.push_back(wxString::FromUTF8(text ? text : ""));
        g_free(text);
    }
    return keywords;
}

// Enter searches at once unless the person moved into the list: left to the toolkit, it
// presses the default button, whose press the list cancels when it comes up a moment
// later. While the list shows it holds the keyboard, and keys reach the box through it,
// never the window: Ctrl and Alt keys close it and go where they would have without it.
bool CKeywordOffer::TakeFromList(const wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const bool enter = (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && m_strChosen.empty();
    const bool command = (event.ControlDown() || event.AltDown()) && key != WXK_CONTROL && key != WXK_ALT;
    if (!enter && !(command && ListShown()))
        return false;
    GdkEvent* pressed = gtk_get_current_event();
    if (!pressed || pressed->type != GDK_KEY_PRESS) {
        if (pressed)
            gdk_event_free(pressed);
        return false;
    }
    // A new completion in place of the old one closes the list, or drops the one it was
    // about to show, and lets the keyboard go.
    Offer(Offered());
    GtkWidget* entry = m_pBox->GetHandle();
    if (enter)
        g_signal_emit_by_name(entry, "activate");
    else
        gtk_widget_event(gtk_widget_get_toplevel(entry), pressed);
    gdk_event_free(pressed);
    return true;
}

void CKeywordOffer::OnKeyDown(wxKeyEvent& event)
{
    if (TakeFromList(event))
        return;
    event.Skip();
    switch (event.GetKeyCode()) {
    case WXK_UP:
    case WXK_DOWN:
    case WXK_PAGEUP:
    case WXK_PAGEDOWN:
        if (m_strChosen.empty())
            m_strTyped = m_pBox->GetValue().utf8_string();
        return;
    case WXK_SHIFT:
        return;
    case WXK_DELETE:
        break;
    default:
        m_strChosen.clear();
        return;
    }
    // Delete forgets the keywords only while the list's cursor is on them; else it
    // deletes text as ever.
    GtkEntry* entry = GTK_ENTRY(m_pBox->GetHandle());
    GtkEntryCompletion* completion = gtk_entry_get_completion(entry);
    if (m_strChosen.empty() || !completion || m_pBox->GetValue().utf8_string() != m_strChosen || event.ControlDown())
        return;
    event.Skip(false);
    const std::string forgotten = m_strChosen;
    m_strChosen.clear();
    wxArrayString kept = Offered();
    if (const int row = kept.Index(wxString::FromUTF8(forgotten)); row != wxNOT_FOUND)
        kept.RemoveAt(size_t(row));
    // A list of its own for what is left: the toolkit's list keeps its cursor where the
    // forgotten row was, and Down would then move off the list.
    Offer(kept);
    // What was typed comes back, and with it the list of what is left: put in as typing
    // puts it, since the toolkit offers nothing for a text set as a whole.
    GtkEditable* editable = GTK_EDITABLE(entry);
    gtk_editable_delete_text(editable, 0, -1);
    int position = 0;
    gtk_editable_insert_text(editable, m_strTyped.c_str(), -1, &position);
    gtk_editable_set_position(editable, -1);
    m_forget(forgotten);
}
