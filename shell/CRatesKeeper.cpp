#include "CRatesKeeper.h"

#include "AtomicFile.h"
#include "EventLog.h"
#include "UserFolder.h"

#include <libsoup/soup.h>

#include <ctime>
#include <filesystem>
#include <memory>

namespace {

constexpr gsize kChunk = 16 * 1024;

vendrake::Date Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

} // namespace

// One fetch's state, owned by its callbacks: it outlives the keeper when the keeper goes
// during a fetch, and then only its cancellable is looked at.
struct CRatesKeeper::Fetch {
    CRatesKeeper* keeper;
    GCancellable* cancellable; // a reference of its own
    GInputStream* stream = nullptr;
    std::string body;

    ~Fetch()
    {
        if (stream)
            g_object_unref(stream);
        g_object_unref(cancellable);
    }

    void Done(const std::string& failure)
    {
        if (!g_cancellable_is_cancelled(cancellable))
            keeper->Finish(body, failure);
        delete this;
    }

    static void OnSent(GObject* session, GAsyncResult* result, gpointer data)
    {
        auto* fetch = static_cast<Fetch*>(data);
        GError* error = nullptr;
        fetch->stream = soup_session_send_finish(SOUP_SESSION(session), result, &error);
        if (!fetch->stream) {
            const std::string why = error ? error->message : "no answer";
            g_clear_error(&error);
            return fetch->Done(why);
        }
        SoupMessage* message = soup_session_get_async_result_message(SOUP_SESSION(session), result);
        const guint status = message ? soup_message_get_status(message) : 0;
        if (status != SOUP_STATUS_OK)
            return fetch->Done("HTTP " + std::to_string(status));
        fetch->ReadMore();
    }

    void ReadMore()
    {
        g_input_stream_read_bytes_async(stream, kChunk, G_PRIORITY_DEFAULT, cancellable, &Fetch::OnRead, this);
    }

    static void OnRead(GObject* stream, GAsyncResult* result, gpointer data)
    {
        auto* fetch = static_cast<Fetch*>(data);
        GError* error = nullptr;
        GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(stream), result, &error);
        if (!bytes) {
            const std::string why = error ? error->message : "the answer could not be read";
            g_clear_error(&error);
            return fetch->Done(why);
        }
        gsize size = 0;
        const auto* data_ = static_cast<const char*>(g_bytes_get_data(bytes, &size));
        if (size)
            fetch->body.append(data_, size);
        g_bytes_unref(bytes);
        if (fetch->body.size() > vendrake::kMaxEuroRatesBytes)
            return fetch->Done("the answer is longer than " + std::to_string(vendrake::kMaxEuroRatesBytes) + " bytes");
        if (size == 0)
            return fetch->Done("");
        fetch->ReadMore();
    }
};

CRatesKeeper::CRatesKeeper(std::string path, std::function<void()> changed)
    : m_path(std::move(path))
    , m_changed(std::move(changed))
{
}

void CRatesKeeper::ReadKept()
{
    if (m_bRead)
        return;
    m_bRead = true;
    if (m_path.empty())
        return;
    const auto read = vendrake::atomic_file::Read(m_path, vendrake::kMaxEuroRatesBytes);
    if (read.status == vendrake::atomic_file::ReadResult::Status::Read) {
        m_rates = vendrake::ParseRatesFile(read.bytes);
        if (!m_rates)
            vendrake::eventlog::Write("euro rates: the kept file is damaged and is not used");
    } else if (read.status == vendrake::atomic_file::ReadResult::Status::Failed) {
        vendrake::eventlog::Write("euro rates: the kept file is not read: " + read.error);
    }
}

CRatesKeeper::~CRatesKeeper()
{
    if (m_pCancellable) {
        g_cancellable_cancel(m_pCancellable);
        g_object_unref(m_pCancellable);
    }
    if (m_pSession)
        g_object_unref(m_pSession);
}

std::string CRatesKeeper::DefaultPath()
{
    const std::string data = vendrake::UserFolder("XDG_DATA_HOME", ".local/share");
    return data.empty() ? data : (std::filesystem::path(data) / kFileName).string();
}

void CRatesKeeper::Want()
{
    ReadKept();
    if (Fetching() || !vendrake::NeedsFetch(m_rates, Today()))
        return;
    if (m_failedAt && std::chrono::steady_clock::now() - *m_failedAt < kRetryAfter)
        return;
    if (!m_pSession)
        m_pSession = soup_session_new_with_options("timeout", kTimeoutSeconds, "idle-timeout", kTimeoutSeconds,
                                                   "max-conns-per-host", 1, nullptr);
    const std::string address(vendrake::kEuroRatesAddress);
    SoupMessage* message = soup_message_new("GET", address.c_str());
    m_pCancellable = g_cancellable_new();
    auto* fetch = new Fetch{this, G_CANCELLABLE(g_object_ref(m_pCancellable)), nullptr, {}};
    soup_session_send_async(m_pSession, message, G_PRIORITY_DEFAULT, m_pCancellable, &Fetch::OnSent, fetch);
    g_object_unref(message);
    vendrake::eventlog::Write("euro rates: fetching " + address);
    m_changed();
}

void CRatesKeeper::Finish(const std::string& body, const std::string& failure)
{
    g_clear_object(&m_pCancellable);
    std::optional<vendrake::EuroRates> fetched;
    if (failure.empty())
        fetched = vendrake::ParseEcbRates(body, Today());
    m_bFailed = !fetched;
    if (!fetched) {
        m_failedAt = std::chrono::steady_clock::now();
        vendrake::eventlog::Write("euro rates: fetch failed: " +
                                  (failure.empty() ? std::string("the answer is no file of rates") : failure));
    } else {
        m_failedAt.reset();
        m_rates = std::move(fetched);
        std::string error;
        if (!m_path.empty() && !vendrake::atomic_file::Replace(m_path, vendrake::FormatRatesFile(*m_rates), error))
            vendrake::eventlog::Write("euro rates: not kept: " + error);
        vendrake::eventlog::Write("euro rates: fetched, of " + vendrake::FormatDate(m_rates->day));
    }
    m_changed();
}
