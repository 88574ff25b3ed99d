#include "platform/PosixTcpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

int LastError() { return errno != 0 ? errno : EIO; }

int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool SetBlocking(int fd, bool blocking) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return false;
    return ::fcntl(fd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) == 0;
}

}  // namespace

void PosixTcpSocket::Wake::operator()() const noexcept {
    const std::uint64_t one = 1;
    (void)::write(fd, &one, sizeof one);
}

PosixTcpSocket::PosixTcpSocket(NameLookup lookup) : PosixTcpSocket(Options{std::move(lookup)}) {}

PosixTcpSocket::PosixTcpSocket(Options options)
    : m_systemLookup(!options.lookup),
      m_lookup(options.lookup ? std::move(options.lookup)
                              : NameLookup(&PosixTcpSocket::SystemNameLookup)),
      m_connectTimeoutMs(options.connectTimeoutMs),
      m_stop(std::move(options.stop)) {
    if (m_stop.stop_possible()) {
        m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        // Without the descriptor a stop is still seen, only at the end of the current wait.
        if (m_wakeFd >= 0) m_onStop.emplace(m_stop, Wake{m_wakeFd});
    }
}

PosixTcpSocket::~PosixTcpSocket() {
    Close();
    m_onStop.reset();
    if (m_wakeFd >= 0) ::close(m_wakeFd);
}

int PosixTcpSocket::Create() {
    Close();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) return LastError();
    // A peer that stops reading must not hold a send for ever; requests and
    // commands fit the socket buffer, so this never cuts a healthy one.
    const timeval sendLimit{5, 0};
    (void)::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
    m_fd.store(fd);
    return 0;
}

std::optional<std::uint32_t> PosixTcpSocket::Resolve(const std::string& host) {
    in_addr address{};
    if (::inet_pton(AF_INET, host.c_str(), &address) == 1) return address.s_addr;
    if (!m_systemLookup || !m_stop.stop_possible()) return m_lookup(host);

    // getaddrinfo cannot be interrupted, and a silent name server holds it for
    // many seconds: it runs on a thread of its own that a stop leaves behind.
    struct Lookup {
        std::mutex mutex;
        std::condition_variable_any done;
        std::optional<std::uint32_t> address;
        bool finished = false;
    };
    auto lookup = std::make_shared<Lookup>();
    try {
        std::thread([lookup, host] {
            std::optional<std::uint32_t> found = SystemNameLookup(host);
            std::lock_guard lock(lookup->mutex);
            lookup->address = found;
            lookup->finished = true;
            lookup->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return SystemNameLookup(host);
    }
    std::unique_lock lock(lookup->mutex);
    if (!lookup->done.wait(lock, m_stop, [&] { return lookup->finished; })) return std::nullopt;
    return lookup->address;
}

std::optional<std::uint32_t> PosixTcpSocket::SystemNameLookup(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return std::nullopt;
    const std::uint32_t address =
        reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(found);
    return address;
}

int PosixTcpSocket::PollFor(int fd, short events, int timeoutMs, short& revents) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (Stopped()) return -1;
        pollfd p[2] = {{fd, events, 0}, {m_wakeFd, POLLIN, 0}};
        const int ready = ::poll(p, m_wakeFd >= 0 ? 2 : 1, MillisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || (p[0].revents & POLLNVAL) != 0) return -1;
        if (Stopped()) return -1;
        revents = p[0].revents;
        if (ready == 0 || revents == 0) {
            if (MillisecondsLeft(deadline) == 0) return 0;
            continue;
        }
        return 1;
    }
}

int PosixTcpSocket::Connect(std::uint32_t address, std::uint16_t port) {
    const int fd = m_fd.load();
    if (fd < 0) return EBADF;
    if (Stopped()) return ECANCELED;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    // Non-blocking, so that a peer whose queue is full cannot hold us for the
    // system's two minutes; the rest of the connection's life is blocking again.
    if (!SetBlocking(fd, false)) return LastError();
    int error = 0;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
        error = errno;
        if (error == EINPROGRESS || error == EINTR) {
            short revents = 0;
            const int ready = PollFor(fd, POLLOUT, static_cast<int>(m_connectTimeoutMs), revents);
            if (ready < 0) {
                error = Stopped() ? ECANCELED : LastError();
            } else if (ready == 0) {
                error = ETIMEDOUT;
            } else {
                socklen_t size = sizeof error;
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = LastError();
            }
        }
    }
    if (error == 0 && !SetBlocking(fd, true)) error = LastError();
    return error;
}

TcpSocket::Wait PosixTcpSocket::WaitReadable(unsigned ms) {
    const int fd = m_fd.load();
    if (fd < 0) return Wait::Failed;
    short revents = 0;
    const int ready = PollFor(fd, POLLIN, static_cast<int>(ms), revents);
    if (ready < 0) return Wait::Failed;
    // A reset or a closed peer counts as readable: the receive then tells which.
    return ready == 0 ? Wait::TimedOut : Wait::Readable;
}

long PosixTcpSocket::Receive(char* buffer, std::size_t count) {
    const int fd = m_fd.load();
    if (fd < 0 || Stopped()) return -1;
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, count, 0);
        if (n < 0 && errno == EINTR) continue;
        return static_cast<long>(n);
    }
}

long PosixTcpSocket::Send(std::string_view bytes) {
    const int fd = m_fd.load();
    if (fd < 0 || Stopped()) return -1;
    for (;;) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        return static_cast<long>(n);
    }
}

void PosixTcpSocket::Close() {
    const int fd = m_fd.exchange(-1);
    if (fd >= 0) ::close(fd);
}
