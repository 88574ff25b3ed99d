#pragma once

// OutboxSender sends what waits in the upload outbox.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <ctime>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

class Clock;
class UploadOutbox;

// A thread that drains an UploadOutbox in order, one entry at a time: an entry
// the script took (2xx) leaves the queue, one it refused for good (4xx other
// than 408 and 429) goes to the rejected file, and on anything else (no
// answer, 5xx, 429, 408) the same entry is tried again after a wait that
// doubles from `firstWait` up to `maxWait`. Queue and Wake may be called from
// any thread; the status is polled (Status), also from any thread.
class OutboxSender {
public:
    // Sends one entry; returns the HTTP status, or 0 or less when no status came
    // (unreachable, timed out). Must return soon after `stop` is requested.
    using Send = std::function<int(const std::string& entry, std::stop_token stop)>;

    // Waits `wait` or until `stop` is requested, whichever comes first.
    using Sleep = std::function<void(std::chrono::milliseconds wait, std::stop_token stop)>;

    struct Options {
        std::chrono::milliseconds firstWait{10000};
        std::chrono::milliseconds maxWait{600000};
        // Empty: a wait on the thread's own condition, which Stop ends at once.
        Sleep sleep;
    };

    // For the status bar and the output window.
    struct State {
        std::size_t waiting = 0;
        std::optional<std::time_t> since;    // record time of the oldest waiting entry
        std::optional<std::time_t> nextTry;  // while waiting to try again
        // "Upload: 0 waiting" or "Upload: 412 waiting since 14:02, next try 14:20".
        std::string Text() const;
        bool operator==(const State&) const = default;
    };

    // Starts the thread; `clock` gives the times shown. `outbox` must outlive the sender.
    OutboxSender(UploadOutbox& outbox, Clock& clock, Send send);
    OutboxSender(UploadOutbox& outbox, Clock& clock, Send send, Options options);
    // Stop().
    ~OutboxSender();
    OutboxSender(const OutboxSender&) = delete;
    OutboxSender& operator=(const OutboxSender&) = delete;

    // Appends `entry` to the outbox (synced) and wakes the thread when it is idle;
    // the outbox's Append result.
    bool Queue(std::string_view entry);
    // Something was appended to the outbox directly: an idle thread looks again.
    // A wait before the next try is not cut short: the server was just found down.
    void Wake();
    // Ends the thread within about a second: a running send is told through its
    // stop token, and its entry stays at the front. Later calls do nothing.
    void Stop();

    State Status() const;
    // Waits until nothing waits in the outbox; false when `timeout` passed first.
    bool WaitUntilEmpty(std::chrono::milliseconds timeout) const;

private:
    void Run(std::stop_token stop);
    void Note();

    UploadOutbox& m_outbox;
    Clock& m_clock;
    Send m_send;
    Options m_options;
    mutable std::mutex m_mutex;
    std::condition_variable_any m_wake;
    mutable std::condition_variable m_emptied;
    bool m_woken = false;
    std::optional<std::time_t> m_nextTry;
    std::jthread m_thread;
};
