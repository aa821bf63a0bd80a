#include "RegularFile.h"

#include <glib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vendrake::regular_file {

namespace {

std::string Failure(const std::string& what, const std::string& path, int error)
{
    return what + " " + path + ": " + std::strerror(error);
}

// Closes the descriptor it holds unless it was released.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }
    // Closes now, as a write's last error may only show on close.
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(size_t(written));
    }
    return true;
}

int SyncFolder(const std::string& folder)
{
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() < 0 || ::fsync(fd.Get()) != 0)
        return errno;
    return 0;
}

} // namespace

ReadResult Read(const std::string& path, size_t limit)
{
    ReadResult result;
    struct stat info { };
    // Looked at before opening, as opening some devices does something by itself.
    if (::stat(path.c_str(), &info) != 0) {
        result.status = errno == ENOENT ? ReadResult::Status::Missing : ReadResult::Status::Failed;
        result.error = Failure("cannot read", path, errno);
        return result;
    }
    // O_NONBLOCK: should a FIFO be put there after the look, opening it does not wait.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0) {
        result.error = Failure("cannot read", path, errno);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.error = path + " is not a regular file";
        return result;
    }
    result.bytes.resize(limit + 1);
    size_t got = 0;
    while (got < result.bytes.size()) {
        const ssize_t n = ::read(fd.Get(), result.bytes.data() + got, result.bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.error = Failure("cannot read", path, errno);
            result.bytes.clear();
            return result;
        }
        if (n == 0)
            break;
        got += size_t(n);
    }
    result.truncated = got > limit;
    result.bytes.resize(std::min(got, limit));
    result.status = ReadResult::Status::Read;
    return result;
}

bool Replace(const std::string& path, std::string_view bytes, std::string& error, std::string& replacedLink)
{
    struct stat info { };
    if (::lstat(path.c_str(), &info) == 0) {
        if (S_ISLNK(info.st_mode)) {
            std::unique_ptr<char, decltype(&std::free)> named(::realpath(path.c_str(), nullptr), &std::free);
            replacedLink = path + " was a link to " + (named ? named.get() : "nothing") +
                ", which is left as it was; the link is replaced by a file of its own";
        } else if (!S_ISREG(info.st_mode)) {
            error = path + " is not a regular file";
            return false;
        }
    } else if (errno != ENOENT) {
        error = Failure("cannot reach", path, errno);
        return false;
    }

    // The temporary file is in the same folder, so the rename cannot cross file systems.
    g_autofree gchar* folder = g_path_get_dirname(path.c_str());
    g_autofree gchar* name = g_path_get_basename(path.c_str());
    std::string temporary = std::string(folder) + "/." + name + ".XXXXXX";
    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.Get() < 0) {
        error = Failure("cannot create a file in", folder, errno);
        return false;
    }
    auto fail = [&](const std::string& what, const std::string& where) {
        error = Failure(what, where, errno);
        ::unlink(temporary.c_str());
        return false;
    };
    if (!WriteAll(fd.Get(), bytes))
        return fail("cannot write", temporary);
    if (::fsync(fd.Get()) != 0)
        return fail("cannot sync", temporary);
    if (!fd.Close())
        return fail("cannot write", temporary);
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return fail("cannot replace", path);
    if (const int failed = SyncFolder(folder)) {
        // The new file is in place; only its survival of a power cut is not certain.
        error = Failure("cannot sync the folder", folder, failed);
        return false;
    }
    return true;
}

} // namespace vendrake::regular_file
