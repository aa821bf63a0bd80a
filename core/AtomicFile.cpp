#include "AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vendrake::atomic_file {
namespace {

std::string Failure(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(std::size_t(written));
    }
    return true;
}

} // namespace

ReadResult Read(const std::string& path, std::size_t limit)
{
    ReadResult result;
    // O_NONBLOCK: a FIFO put in the file's place cannot hold the program up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.status = errno == ENOENT ? ReadResult::Status::Missing : ReadResult::Status::Failed;
        result.error = Failure("cannot open", path);
        return result;
    }
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result.error = path + " is not a regular file";
    } else if (std::size_t(info.st_size) > limit) {
        result.error = path + " is larger than " + std::to_string(limit) + " bytes";
    } else {
        char buffer[8192];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                result.error = Failure("cannot read", path);
                break;
            }
            if (got == 0) {
                result.status = ReadResult::Status::Read;
                break;
            }
            result.bytes.append(buffer, std::size_t(got));
            if (result.bytes.size() > limit) {
                result.error = path + " is larger than " + std::to_string(limit) + " bytes";
                result.bytes.clear();
                break;
            }
        }
    }
    ::close(fd);
    return result;
}

bool Replace(const std::string& path, std::string_view bytes, std::string& error)
{
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.parent_path();
    std::error_code ec;
    // The folder is private: it says what a person watches.
    if (!std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directories(folder.parent_path(), ec);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            ec = std::error_code(errno, std::generic_category());
    }
    if (ec) {
        error = "cannot make the folder " + folder.string() + ": " + ec.message();
        return false;
    }
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = Failure("cannot create a file in", folder.string());
        return false;
    }
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (!written)
        error = Failure("cannot write", temp);
    if (::close(fd) != 0 && written) {
        error = Failure("cannot write", temp);
        ::unlink(temp.c_str());
        return false;
    }
    if (!written) {
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = Failure("cannot replace", path);
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself lasts only once the folder is on disk.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace vendrake::atomic_file
