#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <stop_token>

#include "platform/TcpSocket.h"

// A TCP socket through the BSD calls: getaddrinfo, a non-blocking connect with a
// time-out, poll, recv, send. A stop token, when given, ends a name lookup, a
// connect or a wait at once, from any thread.
class PosixTcpSocket final : public TcpSocket {
public:
    // Looks a host name up; the first IPv4 address in network byte order, or nothing.
    using NameLookup = std::function<std::optional<std::uint32_t>(const std::string& host)>;

    static constexpr unsigned kConnectTimeoutMs = 5000;

    struct Options {
        // Replaces the system's name lookup (a test watches it); getaddrinfo when empty.
        NameLookup lookup;
        unsigned connectTimeoutMs = kConnectTimeoutMs;
        // Once stopped, Resolve gives nothing, Connect ECANCELED, WaitReadable Failed, Send and
        // Receive -1.
        std::stop_token stop;
    };

    explicit PosixTcpSocket(NameLookup lookup = {});
    explicit PosixTcpSocket(Options options);
    ~PosixTcpSocket() override;
    PosixTcpSocket(const PosixTcpSocket&) = delete;
    PosixTcpSocket& operator=(const PosixTcpSocket&) = delete;

    int Create() override;
    std::optional<std::uint32_t> Resolve(const std::string& host) override;
    int Connect(std::uint32_t address, std::uint16_t port) override;
    Wait WaitReadable(unsigned ms) override;
    long Receive(char* buffer, std::size_t count) override;
    long Send(std::string_view bytes) override;
    void Close() override;
    bool IsOpen() const override { return m_fd.load() >= 0; }

    // The first IPv4 address getaddrinfo gives for `host`.
    static std::optional<std::uint32_t> SystemNameLookup(const std::string& host);

private:
    // Writes to the wake descriptor so that a poll in progress returns.
    struct Wake {
        int fd;
        void operator()() const noexcept;
    };

    // poll on the socket and the wake descriptor: >0 ready, 0 timed out, -1 failed or stopped.
    int PollFor(int fd, short events, int timeoutMs, short& revents) const;
    bool Stopped() const { return m_stop.stop_requested(); }

    bool m_systemLookup;
    NameLookup m_lookup;
    unsigned m_connectTimeoutMs;
    std::stop_token m_stop;
    std::atomic<int> m_fd{-1};
    int m_wakeFd = -1;
    // After m_wakeFd: its destructor waits for a running callback before the descriptor closes.
    std::optional<std::stop_callback<Wake>> m_onStop;
};
