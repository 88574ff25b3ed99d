// The HTTP upload outbox: queuing an upload (append + fdatasync) in a
// temporary folder, and replaying a backlog of queued uploads to a script on
// 127.0.0.1 that answers at once, through the real web session. The replay
// reports uploads per second and the peak resident memory (VmHWM) before and
// after it, which stays flat because only the front entry is held.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "QuietSeams.h"
#include "model/ErrorLog.h"
#include "model/OutputList.h"
#include "platform/Clock.h"
#include "platform/CurlWebSession.h"
#include "platform/PosixFileStore.h"
#include "publish/CHttpUpload.h"
#include "publish/CWebAccess.h"
#include "publish/OutboxSender.h"
#include "publish/UploadOutbox.h"
#include "storage/RecordLine.h"

namespace {

constexpr std::time_t kStart = 1709251200;

struct FixedClock final : Clock {
    std::time_t Now() override { return kStart; }
    std::uint64_t TickMs() override { return 0; }
    void SleepMs(unsigned) override {}
    bool SetPcClock(std::time_t, std::string&) override { return false; }
};

struct DroppingQueue final : EventQueue {
    void Post(std::function<void()>) override {}
};

// A stored record line of a station with twelve sensors, as an outbox entry.
std::string Entry(long i) {
    std::string line = RecordLine::TimePrefix(kStart + i * 60);
    for (const char* id : {"TA", "TI", "FE", "FI", "DR", "RE", "WG", "WR", "WS", "SO", "UV", "TB"})
        line += std::string(id) + std::to_string(100 + i % 900) + ".5,";
    return CHttpUpload::OutboxEntry(line + "\r\n");
}

long PeakRssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

struct Folder {
    Folder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/wetter-outbox-XXXXXX";
        path = ::mkdtemp(pattern.data()) ? pattern : std::string(".");
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

struct World {
    Folder folder;
    FixedClock clock;
    DroppingQueue events;
    SilentUi ui;
    ErrorLog errorLog{folder.path + "/ErrLog.txt", clock, events, ui};
    PosixFileStore files;
    std::string queue = UploadOutbox::QueuePath(folder.path);
};

// Answers every request with 200 at once, one connection at a time, as the
// upload's HTTP/1.0 requests come.
class InstantScript {
public:
    InstantScript() {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size);
        ::listen(m_listener, 64);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_thread = std::jthread([this](std::stop_token stop) { Serve(stop); });
    }
    ~InstantScript() {
        m_thread.request_stop();
        m_thread.join();
        ::close(m_listener);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/in.php"; }

private:
    void Serve(std::stop_token stop) {
        static constexpr char kAnswer[] =
            "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
        while (!stop.stop_requested()) {
            pollfd p{m_listener, POLLIN, 0};
            if (::poll(&p, 1, 100) != 1) continue;
            const int peer = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer < 0) continue;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(peer, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            ::send(peer, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL);
            ::shutdown(peer, SHUT_WR);
            ::close(peer);
        }
    }

    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::jthread m_thread;
};

void BM_QueueUpload(benchmark::State& state) {
    World world;
    UploadOutbox outbox(world.files, world.errorLog, world.queue);
    long i = 0;
    for (auto _ : state) {
        if (!outbox.Append(Entry(i++))) state.SkipWithError("append failed");
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["per_record"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_QueueUpload)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ReplayBacklog(benchmark::State& state) {
    const long backlog = state.range(0);
    InstantScript script;
    HttpUploadSettings settings;
    settings.ScriptPath = script.Url();
    settings.UserName = "anna";
    settings.UserPassword = "geheim";
    settings.Database = "wetter";
    settings.Table = "daten";
    long peakBefore = 0;
    long peakAfter = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        World world;
        {
            // Queued as an outage leaves them: one line each.
            std::ofstream file(world.queue, std::ios::binary);
            for (long i = 0; i < backlog; ++i) file << Entry(i) << '\n';
        }
        OutputList::Process().Clear();
        peakBefore = PeakRssKb();
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        UploadOutbox outbox(world.files, world.errorLog, world.queue);
        OutboxSender sender(outbox, world.clock,
                            [&settings](const std::string& entry, std::stop_token stop) {
                                CurlWebSession::Options options;
                                options.stop = stop;
                                CWebAccess access(std::make_unique<CurlWebSession>(options));
                                return CHttpUpload::SendEntry(settings, entry, access);
                            });
        if (!sender.WaitUntilEmpty(std::chrono::minutes(5))) state.SkipWithError("not drained");
        sender.Stop();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        peakAfter = PeakRssKb();
        OutputList::Process().Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * backlog);
    state.counters["uploads_per_s"] =
        static_cast<double>(state.iterations() * backlog) / (seconds > 0 ? seconds : 1);
    state.counters["VmHWM_before_kB"] = static_cast<double>(peakBefore);
    state.counters["VmHWM_after_kB"] = static_cast<double>(peakAfter);
}
// Two sizes: the peak after the larger backlog stays where the smaller one left it.
BENCHMARK(BM_ReplayBacklog)
    ->Arg(2000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
