#include "publish/OutboxSender.h"

#include <algorithm>

#include "model/Colours.h"
#include "model/OutputList.h"
#include "platform/Clock.h"
#include "publish/UploadOutbox.h"

namespace {

bool Delivered(int status) { return status >= 200 && status <= 299; }

// 408 and 429 say "not now", not "never".
bool Refused(int status) {
    return status >= 400 && status <= 499 && status != 408 && status != 429;
}

}  // namespace

std::string OutboxSender::State::Text() const {
    std::string text = "Upload: " + std::to_string(waiting) + " waiting";
    if (waiting == 0) return text;
    if (since) text += " since " + FormatLocalTime(*since, "%H:%M");
    if (nextTry) text += ", next try " + FormatLocalTime(*nextTry, "%H:%M");
    return text;
}

OutboxSender::OutboxSender(UploadOutbox& outbox, Clock& clock, Send send)
    : OutboxSender(outbox, clock, std::move(send), Options{}) {}

OutboxSender::OutboxSender(UploadOutbox& outbox, Clock& clock, Send send, Options options)
    : m_outbox(outbox),
      m_clock(clock),
      m_send(std::move(send)),
      m_options{std::max(options.firstWait, std::chrono::milliseconds(1)),
                std::max(options.maxWait, options.firstWait), std::move(options.sleep)},
      m_thread([this](std::stop_token stop) { Run(stop); }) {}

OutboxSender::~OutboxSender() { Stop(); }

bool OutboxSender::Queue(std::string_view entry) {
    const bool queued = m_outbox.Append(entry);
    if (queued) Wake();
    return queued;
}

void OutboxSender::Wake() {
    {
        std::lock_guard lock(m_mutex);
        m_woken = true;
    }
    m_wake.notify_one();
}

void OutboxSender::Stop() {
    if (!m_thread.joinable()) return;
    m_thread.request_stop();
    m_wake.notify_one();
    m_thread.join();
}

OutboxSender::State OutboxSender::Status() const {
    State state;
    state.waiting = m_outbox.Waiting();
    if (state.waiting > 0) state.since = m_outbox.OldestTime();
    std::lock_guard lock(m_mutex);
    if (state.waiting > 0) state.nextTry = m_nextTry;
    return state;
}

bool OutboxSender::WaitUntilEmpty(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_emptied.wait_for(lock, timeout, [this] { return m_outbox.Waiting() == 0; });
}

void OutboxSender::Run(std::stop_token stop) {
    std::chrono::milliseconds wait = m_options.firstWait;
    while (!stop.stop_requested()) {
        const std::optional<UploadOutbox::Entry> entry = m_outbox.Front();
        if (!entry) {
            std::unique_lock lock(m_mutex);
            m_emptied.notify_all();
            m_wake.wait(lock, stop, [this] { return m_woken; });
            m_woken = false;
            continue;
        }
        const int status = m_send(entry->text, stop);
        // A send cut short by the stop says nothing about the server.
        if (stop.stop_requested()) break;
        if (Delivered(status)) {
            // A position that could not be saved only means it may come twice.
            (void)m_outbox.Remove(*entry);
            wait = m_options.firstWait;
            continue;
        }
        if (Refused(status) && m_outbox.Reject(*entry, status)) {
            wait = m_options.firstWait;
            continue;
        }

        const auto seconds = std::chrono::ceil<std::chrono::seconds>(wait).count();
        {
            std::lock_guard lock(m_mutex);
            m_nextTry = m_clock.Now() + static_cast<std::time_t>(seconds);
        }
        Note();
        if (m_options.sleep) {
            m_options.sleep(wait, stop);
        } else {
            std::unique_lock lock(m_mutex);
            m_wake.wait_for(lock, stop, wait, [] { return false; });
        }
        {
            std::lock_guard lock(m_mutex);
            m_nextTry.reset();
            // Appends during the wait are found by the next Front anyway.
            m_woken = false;
        }
        wait = std::min(wait * 2, m_options.maxWait);
    }
    std::lock_guard lock(m_mutex);
    m_emptied.notify_all();
}

void OutboxSender::Note() { OutputWrite(Status().Text(), kColourCaution); }
