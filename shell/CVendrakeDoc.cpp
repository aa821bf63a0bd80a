#include "CVendrakeDoc.h"

#include <wx/filename.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool CVendrakeDoc::OnNewDocument()
{
    m_strTitle = wxGetTranslation(kNewTitle);
    return true;
}

bool CVendrakeDoc::OnOpenDocument(const wxString& path, wxString& error)
{
    // Any readable file will do; nothing of it is read. O_NONBLOCK keeps a FIFO from
    // hanging the program.
    const int fd = ::open(path.fn_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = wxString::Format("Cannot open \"%s\": %s.", path, wxString(std::strerror(errno)));
        return false;
    }
    struct stat info { };
    const bool isFolder = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    ::close(fd);
    if (isFolder) {
        error = wxString::Format("Cannot open \"%s\": it is a folder.", path);
        return false;
    }
    m_strTitle = wxFileName(path).GetFullName();
    return true;
}
