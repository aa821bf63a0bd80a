#include "SeenStore.h"

#include "AtomicFile.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace vendrake {

SeenStore::SeenStore(std::string folder)
    : m_folder(std::move(folder))
{
}

std::string SeenStore::PathOf(const WatchedSearch& search) const
{
    return m_folder.empty() ? std::string() : (std::filesystem::path(m_folder) / SeenFileName(search)).string();
}

void SeenStore::Report(const std::string& what)
{
    if (m_reported.insert(what).second)
        std::fprintf(stderr, "vendrake: %s\n", what.c_str());
}

SeenStore::Entry& SeenStore::Load(const WatchedSearch& search)
{
    const std::string key = WatchEntry(search);
    if (const auto it = m_entries.find(key); it != m_entries.end())
        return it->second;
    Entry& entry = m_entries[key];
    const std::string path = PathOf(search);
    if (path.empty())
        return entry;
    const atomic_file::ReadResult read = atomic_file::Read(path, kMaxFileSize);
    if (read.status == atomic_file::ReadResult::Status::Missing)
        return entry;
    if (read.status == atomic_file::ReadResult::Status::Failed) {
        Report("the listings seen for \"" + key + "\" cannot be read (" + read.error +
               "); its next check records without telling");
        return entry;
    }
    SeenListings::Parsed parsed = SeenListings::Parse(read.bytes, search);
    if (parsed.listings)
        entry.listings = std::move(*parsed.listings);
    entry.recorded = !parsed.damaged;
    if (parsed.damaged)
        Report("the file of listings seen for \"" + key + "\" (" + path +
               ") is damaged; what could be read is kept, and its next check records without telling");
    return entry;
}

void SeenStore::Save(const WatchedSearch& search, const Entry& entry)
{
    const std::string path = PathOf(search);
    std::string error;
    if (!path.empty() && !atomic_file::Replace(path, entry.listings.Serialize(search), error))
        Report("cannot keep the listings seen: " + error);
}

std::vector<std::string> SeenStore::Record(const WatchedSearch& search, const std::vector<std::string>& found)
{
    Entry& entry = Load(search);
    std::vector<std::string> fresh = entry.listings.Record(found);
    if (!entry.recorded) {
        // Nothing to compare with: what is there now is the start, not news.
        entry.listings.Opened();
        fresh.clear();
        entry.recorded = true;
    }
    Save(search, entry);
    return fresh;
}

std::vector<std::string> SeenStore::NewNumbers(const WatchedSearch& search)
{
    return Load(search).listings.NewNumbers();
}

void SeenStore::Opened(const WatchedSearch& search)
{
    Entry& entry = Load(search);
    if (entry.listings.NewCount() == 0)
        return;
    entry.listings.Opened();
    Save(search, entry);
}

void SeenStore::Forget(const WatchedSearch& search)
{
    m_entries.erase(WatchEntry(search));
    if (const std::string path = PathOf(search); !path.empty())
        ::unlink(path.c_str());
}

} // namespace vendrake
