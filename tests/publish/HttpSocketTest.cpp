#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeTcpSocket.h"
#include "ManualClock.h"
#include "model/OutputList.h"
#include "publish/HttpSocket.h"

namespace {

constexpr std::uint32_t kRequestColour = 0xFF0000;
constexpr std::uint32_t kServerAddress = 0x0100000A;
constexpr std::uint32_t kProxyAddress = 0x0200000A;

std::string Tail(const std::string& userAgent = "") {
    return "User-Agent: " + userAgent +
           "\r\nAccept: */*\r\nAccept-Language: en-us,en;q=0.5\r\nConnection: close\r\n\r\n";
}

HttpRequest Get(const std::string& url) {
    HttpRequest request;
    request.Url = url;
    request.IsGet = 1;
    return request;
}

HttpRequest ViaProxy(HttpRequest request, const std::string& user = "",
                     const std::string& password = "") {
    request.UseProxy = 1;
    request.Proxy.Host = "proxy.lan";
    request.Proxy.Port = 3128;
    request.Proxy.User = user;
    request.Proxy.Password = password;
    return request;
}

class HttpSocketTest : public ::testing::Test {
protected:
    void SetUp() override { OutputList::Process().Clear(); }
    void TearDown() override { OutputList::Process().Clear(); }

    // A client over a fake socket that knows the server and the proxy.
    std::unique_ptr<HttpSocket> Client() {
        auto socket = std::make_unique<FakeTcpSocket>(&clock);
        socket->addresses = {{"H", kServerAddress},
                             {"host.example", kServerAddress},
                             {"station-host", kServerAddress},
                             {"proxy.lan", kProxyAddress}};
        fake = socket.get();
        return std::make_unique<HttpSocket>(std::move(socket), clock);
    }

    ManualClock clock;
    FakeTcpSocket* fake = nullptr;
};

// ---- the request bytes ------------------------------------------------------

struct RequestRow {
    const char* name;
    HttpRequest request;
    std::string sent;
    std::string masked;  // what the output window shows; empty: the same as sent
    FakeTcpSocket::Endpoint endpoint;
};

const RequestRow kRequestRows[] = {
    {"DirectGetWithEmptyUserAgent",
     Get("http://H/a?b=1"),
     "GET /a?b=1 HTTP/1.1\r\nHost: H\r\n" + Tail(),
     "",
     {kServerAddress, 80}},
    {"DirectHeadWithUserAgent",
     [] {
         HttpRequest r;
         r.Url = "http://host.example/x";
         r.UserAgent = "wetter/1.0";
         return r;
     }(),
     "HEAD /x HTTP/1.1\r\nHost: host.example\r\n" + Tail("wetter/1.0"),
     "",
     {kServerAddress, 80}},
    {"PortOfTheUrlIsDialledButNotNamedInHost",
     Get("http://host.example:8081"),
     "GET / HTTP/1.1\r\nHost: host.example\r\n" + Tail(),
     "",
     {kServerAddress, 8081}},
    {"PortOfTheRequestWhenTheUrlNamesNone",
     [] {
         HttpRequest r = Get("station-host/x");
         r.Port = 8000;
         return r;
     }(),
     "GET /x HTTP/1.1\r\nHost: station-host\r\n" + Tail(),
     "",
     {kServerAddress, 8000}},
    {"ProxyGetsTheAbsoluteUrlWithoutPort",
     ViaProxy(Get("http://H:8081/a?b=1")),
     "GET http://H/a?b=1 HTTP/1.1\r\nProxy:\"http://proxy.lan:3128\"\r\nHost: H\r\n" + Tail(),
     "",
     {kProxyAddress, 3128}},
    {"ProxyCredentials",
     ViaProxy(Get("http://H/a"), "Aladdin", "open sesame"),
     "GET http://H/a HTTP/1.1\r\nAuthorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n"
     "Proxy:\"http://proxy.lan:3128\"\r\nHost: H\r\n" +
         Tail(),
     "GET http://H/a HTTP/1.1\r\nAuthorization: Basic ****\r\n"
     "Proxy:\"http://proxy.lan:3128\"\r\nHost: H\r\n" +
         Tail(),
     {kProxyAddress, 3128}},
    {"ProxyUserWithEmptyPasswordEndsInAColon",
     ViaProxy(Get("http://H/"), "u"),
     "GET http://H/ HTTP/1.1\r\nAuthorization: Basic dTo=\r\n"
     "Proxy:\"http://proxy.lan:3128\"\r\nHost: H\r\n" +
         Tail(),
     "GET http://H/ HTTP/1.1\r\nAuthorization: Basic ****\r\n"
     "Proxy:\"http://proxy.lan:3128\"\r\nHost: H\r\n" +
         Tail(),
     {kProxyAddress, 3128}},
    {"PasswordWithoutUserSendsNoCredentials",
     ViaProxy(Get("http://H/"), "", "secret"),
     "GET http://H/ HTTP/1.1\r\nProxy:\"http://proxy.lan:3128\"\r\nHost: H\r\n" + Tail(),
     "",
     {kProxyAddress, 3128}},
};

class HttpRequestBytesTest : public HttpSocketTest,
                             public ::testing::WithParamInterface<RequestRow> {};

TEST_P(HttpRequestBytesTest, SendsTheseBytesAndShowsThemMasked) {
    const RequestRow& row = GetParam();
    auto client = Client();
    ASSERT_EQ(client->SendRequest(row.request), 0) << client->ErrorText();

    EXPECT_EQ(fake->sent, row.sent);
    EXPECT_EQ(client->RequestText(), row.sent);
    const std::string masked = row.masked.empty() ? row.sent : row.masked;
    EXPECT_EQ(client->MaskedRequestText(), masked);
    EXPECT_EQ(fake->connected, std::vector<FakeTcpSocket::Endpoint>{row.endpoint});

    // The output window keeps an entry without the line ends it ends with.
    std::vector<tagOutpElm> expected;
    if (row.request.UseProxy != 0) expected.push_back({" P R O X Y", kRequestColour});
    expected.push_back({masked.substr(0, masked.find_last_not_of("\r\n") + 1), kRequestColour});
    EXPECT_EQ(OutputList::Process().Snapshot(), expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, HttpRequestBytesTest, ::testing::ValuesIn(kRequestRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpSocketTest, LongCredentialsAreMaskedWhole) {
    auto client = Client();
    const std::string user(70, 'u');
    ASSERT_EQ(client->SendRequest(ViaProxy(Get("http://H/"), user, "pw")), 0);
    EXPECT_NE(fake->sent.find(HttpSocket::Base64(user + ":pw")), std::string::npos);
    EXPECT_EQ(client->MaskedRequestText().find("dXV1"), std::string::npos);
    EXPECT_NE(client->MaskedRequestText().find("Authorization: Basic ****\r\nProxy:"),
              std::string::npos);
}

// ---- Base64 -----------------------------------------------------------------

TEST(HttpBase64Test, EncodesWithPaddingAndBreaksLinesAfter76Characters) {
    const std::string line = [] {
        std::string s;
        for (int i = 0; i < 19; ++i) s += "YWFh";  // "aaa" nineteen times
        return s;
    }();
    const struct {
        std::string in;
        std::string out;
    } rows[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe\xfd", "//79"},
        {std::string("\0\x01", 2), "AAE="},
        {"Aladdin:open sesame", "QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
        {std::string(56, 'a'), line.substr(0, 72) + "YWE="},
        {std::string(57, 'a'), line + "\r\n"},
        {std::string(58, 'a'), line + "\r\nYQ=="},
        {std::string(114, 'a'), line + "\r\n" + line + "\r\n"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(HttpSocket::Base64(row.in), row.out) << "input of " << row.in.size() << " bytes";
}

// ---- ParseUrl ---------------------------------------------------------------

struct UrlRow {
    const char* name;
    const char* url;
    int code;
    const char* host;
    const char* path;
    int port;  // 0: the URL names none
};

const UrlRow kUrlRows[] = {
    {"HostAndPath", "http://H/a?b=1", 0, "H", "/a?b=1", 0},
    {"NoPathGivesSlash", "http://host", 0, "host", "/", 0},
    {"PortAfterHost", "http://host:8080/x", 0, "host", "/x", 8080},
    {"HighestPort", "http://h:65535", 0, "h", "/", 65535},
    {"PortZero", "http://h:0/x", HttpSocket::kBadPort, "", "", 0},
    {"PortTooHigh", "http://h:65536/x", HttpSocket::kBadPort, "", "", 0},
    {"PortNotANumber", "http://h:abc/x", HttpSocket::kBadPort, "", "", 0},
    {"PortTextEndsAtTheFirstNonDigit", "http://h:80:90/x", 0, "h", "/x", 80},
    {"OtherSchemeWithoutPath", "ftp://h", HttpSocket::kNotHttp, "", "", 0},
    {"OtherSchemeWithPath", "ftp://h/x", HttpSocket::kNotHttp, "", "", 0},
    {"Https", "https://h/x", HttpSocket::kNotHttp, "", "", 0},
    {"NoSchemeHostAndPath", "station-host/x", 0, "station-host", "/x", 0},
    {"NoSchemeSlashBeforeIndex7IsTakenWhole", "h/x", 0, "h/x", "/", 0},
    {"NoSchemeNoPath", "station-host", 0, "station-host", "/", 0},
    {"SchemeInsideTheQueryIsNoScheme", "station/x?ref=http://a", 0, "station", "/x?ref=http://a",
     0},
    {"EmptyUrl", "", HttpSocket::kMalformed, "", "", 0},
    {"SchemeOnly", "http://", HttpSocket::kMalformed, "", "", 0},
    {"PortWithoutHost", "http://:80/x", HttpSocket::kMalformed, "", "", 0},
    {"EmptyHostBeforePath", "http:///x", HttpSocket::kMalformed, "", "", 0},
    {"Ipv6LiteralWithPort", "http://[::1]:18090/up.php", 0, "[::1]", "/up.php", 18090},
    {"Ipv6LiteralWithoutPort", "http://[2001:db8::7]/x", 0, "[2001:db8::7]", "/x", 0},
    {"Ipv6LiteralWithBadPort", "http://[::1]:0/x", HttpSocket::kBadPort, "", "", 0},
    {"Ipv6LiteralUnclosed", "http://[::1/x", HttpSocket::kMalformed, "", "", 0},
    {"Ipv6LiteralWithTextAfterIt", "http://[::1]x/x", HttpSocket::kMalformed, "", "", 0},
};

class HttpParseUrlTest : public HttpSocketTest, public ::testing::WithParamInterface<UrlRow> {};

TEST_P(HttpParseUrlTest, SplitsOrFails) {
    const UrlRow& row = GetParam();
    auto client = Client();
    ASSERT_EQ(client->ParseUrl(row.url), row.code);
    if (row.code != 0) return;
    EXPECT_EQ(client->Host(), row.host);
    EXPECT_EQ(client->Path(), row.path);
    EXPECT_EQ(client->PortInUrl(), row.port != 0);
    if (row.port != 0) {
        EXPECT_EQ(client->Port(), row.port);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, HttpParseUrlTest, ::testing::ValuesIn(kUrlRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- error codes and texts --------------------------------------------------

TEST(HttpErrorTextTest, EachCodeHasItsText) {
    const HttpProxy proxy{"proxy.lan", "pw", "user", 3128};
    const struct {
        int code;
        const char* text;
    } rows[] = {
        {1, "Host h.example could not be found"},
        {2, "Connection refused to h.example on port 8081"},
        {3, "Connection refused to HTTP Server h.example on port 8081"},
        {4, "Connection refused to HTTP Proxy proxy.lan on port 3128"},
        {5, "/x.php was not found at h.example"},
        {6, "Not able to send any bytes to h.example"},
        {7, "Non HTTP URI's are not supported"},
        {8, "HTTP Port specified should be in the range 1 - 65535"},
        {9, "HTTP Proxy Port specified should be in the range 1 - 65535"},
        {10, "The URI is malformed"},
        {0, "Unknown Error"},
        {11, "Unknown Error"},
        {-1, "Unknown Error"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(HttpSocket::ErrorText(row.code, "h.example", "/x.php", 8081, proxy), row.text)
            << "code " << row.code;
}

struct FailureRow {
    const char* name;
    HttpRequest request;
    int code;
    const char* text;
};

HttpRequest WithPort(HttpRequest request, int port) {
    request.Port = port;
    return request;
}

HttpRequest WithProxyPort(HttpRequest request, int port) {
    request.Proxy.Port = port;
    return request;
}

const FailureRow kFailureRows[] = {
    {"UnknownHost", Get("http://nowhere.invalid/x"), 1, "Host nowhere.invalid could not be found"},
    {"UnknownProxy",
     [] {
         HttpRequest r = ViaProxy(Get("http://H/x"));
         r.Proxy.Host = "noproxy.invalid";
         return r;
     }(),
     1, "Host H could not be found"},
    {"UrlPortZero", Get("http://h:0/x"), 8, "HTTP Port specified should be in the range 1 - 65535"},
    {"RequestPortZero", WithPort(Get("http://H/x"), 0), 8,
     "HTTP Port specified should be in the range 1 - 65535"},
    {"RequestPortTooHigh", WithPort(Get("http://H/x"), 70000), 8,
     "HTTP Port specified should be in the range 1 - 65535"},
    {"ProxyPortTooHigh", WithProxyPort(ViaProxy(Get("http://H/x")), 70000), 9,
     "HTTP Proxy Port specified should be in the range 1 - 65535"},
    {"OtherScheme", Get("ftp://h"), 7, "Non HTTP URI's are not supported"},
    {"NoHost", Get("http://"), 10, "The URI is malformed"},
};

class HttpFailureTest : public HttpSocketTest, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(HttpFailureTest, EndsWithCodeAndText) {
    const FailureRow& row = GetParam();
    auto client = Client();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(client->SendRequest(row.request), row.code);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(client->Error(), row.code);
    EXPECT_EQ(client->ErrorText(), row.text);
    EXPECT_TRUE(fake->connected.empty());
    EXPECT_TRUE(fake->sent.empty());
    if (row.code == HttpSocket::kHostNotFound) {
        EXPECT_EQ(printed, "Failed to resolve " + fake->resolved.back() + "\n");
    } else {
        EXPECT_TRUE(fake->resolved.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, HttpFailureTest, ::testing::ValuesIn(kFailureRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpSocketTest, RefusedServerAndProxyHaveTheirOwnCodes) {
    auto direct = Client();
    fake->connectError = ECONNREFUSED;
    EXPECT_EQ(direct->SendRequest(Get("http://H:8081/x")), HttpSocket::kServerRefused);
    EXPECT_EQ(direct->ErrorText(), "Connection refused to HTTP Server H on port 8081");
    EXPECT_TRUE(fake->sent.empty());

    auto proxied = Client();
    fake->connectError = ECONNREFUSED;
    EXPECT_EQ(proxied->SendRequest(ViaProxy(Get("http://H/x"))), HttpSocket::kProxyRefused);
    EXPECT_EQ(proxied->ErrorText(), "Connection refused to HTTP Proxy proxy.lan on port 3128");
}

TEST_F(HttpSocketTest, NothingSentIsCode6) {
    auto client = Client();
    fake->Close();  // the send then takes no byte
    EXPECT_EQ(client->SendRequest(Get("http://H/x")), HttpSocket::kNothingSent);
    EXPECT_EQ(client->ErrorText(), "Not able to send any bytes to H");
}

// ---- the reply --------------------------------------------------------------

TEST_F(HttpSocketTest, AReplyThatIsThereIsTakenWithoutWaiting) {
    auto client = Client();
    fake->incoming = "HTTP/1.1 200 OK\r\n\r\nok";
    const std::uint64_t before = clock.TickMs();
    EXPECT_EQ(client->SendRequest(Get("http://H/x")), 0);
    EXPECT_EQ(client->GetReply(), "HTTP/1.1 200 OK\r\n\r\nok");
    EXPECT_EQ(clock.TickMs(), before);
}

TEST_F(HttpSocketTest, NoReplyWithinFiveSecondsIsNoError) {
    auto client = Client();
    const std::uint64_t before = clock.TickMs();
    EXPECT_EQ(client->SendRequest(Get("http://H/x")), 0);
    EXPECT_EQ(client->GetReply(), "");
    EXPECT_EQ(client->Error(), 0);
    EXPECT_EQ(clock.TickMs() - before, HttpSocket::kReplyWaitMs);
}

TEST_F(HttpSocketTest, AReplyLongerThanTheBufferIsCutTo1023Bytes) {
    auto client = Client();
    std::string reply = "HTTP/1.1 200 OK\r\n\r\n";
    while (reply.size() < 3000) reply += "0123456789";
    fake->incoming = reply;
    EXPECT_EQ(client->SendRequest(Get("http://H/x")), 0);
    EXPECT_EQ(client->GetReply(), reply.substr(0, 1023));
}

TEST_F(HttpSocketTest, APeerThatClosesOrAFailedWaitLeavesTheReplyEmpty) {
    auto closed = Client();
    fake->peerClosed = true;
    EXPECT_EQ(closed->SendRequest(Get("http://H/x")), 0);
    EXPECT_EQ(closed->GetReply(), "");

    auto failed = Client();
    fake->waitFails = true;
    fake->incoming = "late";
    EXPECT_EQ(failed->SendRequest(Get("http://H/x")), 0);
    EXPECT_EQ(failed->GetReply(), "");
}

// ---- GetHeader --------------------------------------------------------------

struct HeaderRow {
    const char* name;
    const char* reply;
    const char* header;
    int code;
    const char* value;  // "old" when not found
};

const HeaderRow kHeaderRows[] = {
    {"Found", "HTTP/1.1 200 OK\r\nContent-Length: 12\r\nDate: x\r\n\r\nbody", "Content-Length", 0,
     "12"},
    {"LastHeaderLine", "HTTP/1.1 200 OK\r\nA: 1\r\nDate: Mon, 1 Jan\r\n\r\n", "Date", 0,
     "Mon, 1 Jan"},
    {"EmptyValue", "HTTP/1.1 200 OK\r\nServer: \r\n\r\n", "Server", 0, ""},
    {"Absent", "HTTP/1.1 200 OK\r\nA: 1\r\n\r\n", "Server", -1, "old"},
    {"NameIsCaseSensitive", "HTTP/1.1 200 OK\r\nserver: x\r\n\r\n", "Server", -1, "old"},
    {"NeedsColonAndBlank", "HTTP/1.1 200 OK\r\nServer:x\r\n\r\n", "Server", -1, "old"},
    {"OnlyAtTheStartOfALine", "HTTP/1.1 200 OK\r\nX-Date: a\r\nDate: b\r\n\r\n", "Date", 0, "b"},
    {"SuffixOfAnotherNameOnly", "HTTP/1.1 200 OK\r\nX-Date: a\r\n\r\n", "Date", -1, "old"},
    {"NotInTheBody", "HTTP/1.1 200 OK\r\nA: 1\r\n\r\nServer: x\r\n", "Server", -1, "old"},
    {"LineCutOffByTheBufferEnd", "HTTP/1.1 200 OK\r\nServer: abc", "Server", -1, "old"},
    {"HeaderEndMissing", "HTTP/1.1 200 OK\r\nServer: abc\r\nDate: x", "Server", 0, "abc"},
    {"EmptyReply", "", "Server", -1, "old"},
};

class HttpGetHeaderTest : public HttpSocketTest, public ::testing::WithParamInterface<HeaderRow> {};

TEST_P(HttpGetHeaderTest, FindsTheValue) {
    const HeaderRow& row = GetParam();
    auto client = Client();
    fake->incoming = row.reply;
    ASSERT_EQ(client->SendRequest(Get("http://H/x")), 0);
    std::string value = "old";
    EXPECT_EQ(client->GetHeader(row.header, value), row.code);
    EXPECT_EQ(value, row.value);
}

INSTANTIATE_TEST_SUITE_P(Rows, HttpGetHeaderTest, ::testing::ValuesIn(kHeaderRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
