#pragma once

#include <cstddef>
#include <memory>
#include <stop_token>
#include <string>

#include "platform/CurlWebSession.h"
#include "platform/WebSession.h"

// One web access session for the HTTP upload: a POST without body as HTTP/1.0
// through the system's internet access, with the result codes the upload expects.
class CWebAccess {
public:
    static constexpr int kOk = 1;
    static constexpr int kNotSent = -20;
    static constexpr int kNoStatus = -21;
    static constexpr std::size_t kMaxErrorText = 1023;
    // What is kept of a page: it goes into an output line, and callers need only its start.
    static constexpr std::size_t kKeptReplyBytes = 4096;
    static constexpr long kConnectTimeoutMs = 5000;

    // On libcurl.
    CWebAccess();
    explicit CWebAccess(std::unique_ptr<WebSession> session);
    virtual ~CWebAccess();
    CWebAccess(const CWebAccess&) = delete;
    CWebAccess& operator=(const CWebAccess&) = delete;

    // 1 with `result` = the body on status 200 (cut, see KeptReply); the status for any other
    // (result unchanged); -20 when the request could not be made; -21 when no status came back; the
    // library's error code with `result` = its text (at most 1023 characters) when the exchange
    // failed.
    int GetPage(const std::string& url, std::string& result);

    // The server ("host" or "host:port") and object (without the leading "/") of `url`.
    struct Target {
        std::string server;
        std::string object;
    };
    static Target SplitUrl(const std::string& url);
    // The URL the session is given: the server's port is used (80 when it names
    // none), and bytes that cannot stand in a request line are %-escaped.
    // Empty when the server has no host or an unusable port.
    static std::string SessionUrl(const Target& target);

    // `body` when it is all of the page (`total` bytes), else its first 4 KiB
    // followed by "... (N bytes)".
    static std::string KeptReply(std::string body, std::size_t total);
    // Session options for an upload: 5 s to connect, a page cut to what is kept,
    // and `stop` ending the exchange.
    static CurlWebSession::Options SessionOptions(std::stop_token stop = {});

    // The proxy in the environment, kept for display only: the session applies it.
    const std::string& ProxyServer() const { return m_proxyServer; }
    const std::string& ProxyOverride() const { return m_proxyOverride; }
    int ProxyEnabled() const { return m_proxyEnabled; }

private:
    std::unique_ptr<WebSession> m_session;
    std::string m_proxyServer;
    std::string m_proxyOverride;
    int m_proxyEnabled = 0;
};
