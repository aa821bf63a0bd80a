// Pages over https, as the real sites send them: the fake web tunnels them with
// certificates from a test authority that only the tests' world trusts, and the engine
// checks each certificate as it would a real site's. One it cannot trust ends in the
// tab's error page, never in the page.

#include "GuiTestSupport.h"
#include "SheetFixture.h"

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using guitest::FakeWeb;
using guitest::HostMode;
using guitest::LoadedAt;
using guitest::SheetTest;
using guitest::ViewOf;
using guitest::WaitUntil;

// How the fake web names its test authority (tests/fakeweb/certificates.py).
constexpr const char* kTestAuthority = "O=Vendrake fake web,CN=Test authority";

std::vector<std::string> UrlsOf(const std::vector<guitest::Request>& requests)
{
    std::vector<std::string> urls;
    for (const auto& r : requests)
        urls.push_back(r.url);
    return urls;
}

bool Contains(const std::vector<std::string>& items, const std::string& item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

// This file's tests, in a suite of their own.
using HttpsTest = SheetTest;

TEST_F(HttpsTest, AnHttpsPageComesThroughTheTunnelWithACertificateTheEngineChecked)
{
    const std::string address = "https://www.ebay.de/sch/i.html?_nkw=red%20bike&LH_FS=1";
    CBrowserBasePg* page = Page(0);
    page->Browser().Navigate2(address);
    ASSERT_TRUE(WaitUntil([&] { return LoadedAt(page, address); })) << guitest::CurrentUri(ViewOf(page));
    ASSERT_FALSE(page->Browser().ShowsErrorPage()) << page->Browser().FailReason();
    // The page is the fake web's, which names the address it was asked for.
    EXPECT_EQ(guitest::RunScript(ViewOf(page), "document.querySelector('h1').textContent"), address);
    // The very address reached the fake web, inside the tunnel.
    EXPECT_TRUE(Contains(UrlsOf(FakeWeb::Get().Requests()), address))
        << testing::PrintToString(UrlsOf(FakeWeb::Get().Requests()));

    // The engine took it over TLS, from a certificate for exactly that host that the test
    // authority issued, and found nothing wrong with it.
    GTlsCertificate* certificate = nullptr;
    GTlsCertificateFlags errors = G_TLS_CERTIFICATE_GENERIC_ERROR;
    ASSERT_TRUE(webkit_web_view_get_tls_info(ViewOf(page), &certificate, &errors));
    ASSERT_TRUE(certificate);
    EXPECT_EQ(errors, GTlsCertificateFlags(0));
    gchar* issuer = g_tls_certificate_get_issuer_name(certificate);
    EXPECT_STREQ(issuer, kTestAuthority);
    g_free(issuer);
    GPtrArray* names = g_tls_certificate_get_dns_names(certificate);
    ASSERT_TRUE(names);
    ASSERT_EQ(names->len, 1u);
    GBytes* name = static_cast<GBytes*>(g_ptr_array_index(names, 0));
    EXPECT_EQ(std::string(static_cast<const char*>(g_bytes_get_data(name, nullptr)), g_bytes_get_size(name)),
              "www.ebay.de");
    g_ptr_array_unref(names);
}

struct RefusedCase {
    const char* name;
    const char* host;           // a host of its own: no earlier connection to it can be reused
    const char* mode;           // the certificate the fake web presents for it
    GTlsCertificateFlags fault; // what the engine finds wrong with it
};

// What the engine found wrong with the certificates it refused in `view`, as it tells
// whoever listens (the program does not: the refusal goes on to its load-failed).
class RefusalsHeard {
public:
    explicit RefusalsHeard(WebKitWebView* view)
        : m_view(view)
    {
        m_handler = g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(Heard), this);
    }
    ~RefusalsHeard() { g_signal_handler_disconnect(m_view, m_handler); }
    const std::vector<GTlsCertificateFlags>& Faults() const { return m_faults; }

private:
    static gboolean Heard(WebKitWebView*, gchar*, GTlsCertificate*, GTlsCertificateFlags errors, gpointer data)
    {
        static_cast<RefusalsHeard*>(data)->m_faults.push_back(errors);
        return FALSE;
    }
    WebKitWebView* m_view;
    gulong m_handler = 0;
    std::vector<GTlsCertificateFlags> m_faults;
};

class RefusedCertificateTest : public SheetTest, public testing::WithParamInterface<RefusedCase> { };

TEST_P(RefusedCertificateTest, EndsInTheErrorPageNeverInThePage)
{
    const RefusedCase& c = GetParam();
    HostMode mode(c.host, c.mode);
    const std::string address = std::string("https://") + c.host + "/sch/i.html?_nkw=lamp";
    CBrowserBasePg* page = Page(0);
    RefusalsHeard refusals(ViewOf(page));
    page->Browser().Navigate2(address);
    ASSERT_TRUE(WaitUntil([&] { return page->Browser().ShowsErrorPage() && LoadedAt(page, address); }))
        << guitest::CurrentUri(ViewOf(page));
    EXPECT_EQ(refusals.Faults(), std::vector<GTlsCertificateFlags>{c.fault});
    EXPECT_EQ(page->Browser().FailedAddress(), address);
    // The engine gave a reason, and the page shows it; nothing of the site's page.
    const std::string reason = page->Browser().FailReason();
    EXPECT_FALSE(reason.empty());
    const std::string text = guitest::RunScript(ViewOf(page), "document.body.innerText");
    EXPECT_NE(text.find(reason), std::string::npos) << text;
    EXPECT_EQ(guitest::RunScript(ViewOf(page), "document.getElementById('next') === null"), "true");

    // The engine opened the tunnel, met the certificate and asked for nothing in it.
    const std::string authority = std::string(c.host) + ":443";
    EXPECT_TRUE(Contains(FakeWeb::Get().Tunnels(), authority)) << testing::PrintToString(FakeWeb::Get().Tunnels());
    for (const auto& r : FakeWeb::Get().Requests())
        EXPECT_NE(r.host, c.host) << r.url;
}

INSTANTIATE_TEST_SUITE_P(Certificates, RefusedCertificateTest,
                         testing::Values(RefusedCase{"FromAnUntrustedAuthority", "untrusted-cert.test",
                                                     "untrusted-cert", G_TLS_CERTIFICATE_UNKNOWN_CA},
                                         RefusedCase{"ForAnotherHost", "wrong-host-cert.test", "wrong-host-cert",
                                                     G_TLS_CERTIFICATE_BAD_IDENTITY}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
