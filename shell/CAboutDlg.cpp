#include "CAboutDlg.h"

#include "CommandLine.h"
#include "Images.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

CAboutDlg::CAboutDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("About Vendrake"))
{
    auto* icon = new wxStaticBitmap(this, wxID_ANY, vendrake::images::AppIcon(48));
    auto* name = new wxStaticText(this, wxID_ANY, vendrake::kVersionText);
    name->SetFont(name->GetFont().Bold());
    auto* copyright = new wxStaticText(this, wxID_ANY, kCopyright);
    auto* ok = new wxButton(this, wxID_OK, _("OK"));
    ok->SetDefault();

    auto* text = new wxBoxSizer(wxVERTICAL);
    text->Add(name, 0, wxBOTTOM, FromDIP(6));
    text->Add(copyright);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(icon, 0, wxALL, FromDIP(14));
    row->Add(text, 1, wxTOP | wxRIGHT | wxALIGN_CENTER_VERTICAL, FromDIP(14));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 1, wxEXPAND);
    column->Add(ok, 0, wxALIGN_RIGHT | wxALL, FromDIP(10));
    SetSizerAndFit(column);
    SetEscapeId(wxID_OK);
    CentreOnParent();
}
