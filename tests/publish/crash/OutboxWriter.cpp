// Queues uploads in an outbox on the real file system while its sender sends
// them to URL, and prints each entry's number once Queue has returned, until it
// is killed; after COUNT entries it waits to be killed.
// Usage: outbox_writer QUEUE URL COUNT
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "ManualClock.h"
#include "ManualEventQueue.h"
#include "OutboxWriterLines.h"
#include "ScriptedUi.h"
#include "UtcTime.h"
#include "model/ErrorLog.h"
#include "platform/CurlWebSession.h"
#include "platform/PosixFileStore.h"
#include "publish/CHttpUpload.h"
#include "publish/CWebAccess.h"
#include "publish/OutboxSender.h"
#include "publish/UploadOutbox.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: outbox_writer QUEUE URL COUNT\n");
        return 2;
    }
    UseUtcZone();
    const std::string queue = argv[1];
    HttpUploadSettings settings;
    settings.ScriptPath = argv[2];
    const long count = std::strtol(argv[3], nullptr, 10);

    ManualClock clock(OutboxWriterLines::kStart);
    ManualEventQueue events;
    ScriptedUi ui;
    ErrorLog errorLog(queue + ".log", clock, events, ui);
    PosixFileStore files;
    UploadOutbox outbox(files, errorLog, queue);
    OutboxSender::Options options;
    options.firstWait = std::chrono::milliseconds(2);
    options.maxWait = std::chrono::milliseconds(20);
    OutboxSender sender(
        outbox, clock,
        [&settings](const std::string& entry, std::stop_token stop) {
            CurlWebSession::Options session;
            session.stop = stop;
            CWebAccess access(std::make_unique<CurlWebSession>(session));
            return CHttpUpload::SendEntry(settings, entry, access);
        },
        options);

    for (long i = 0; i < count; ++i) {
        if (!sender.Queue(OutboxWriterLines::Entry(i))) {
            std::fprintf(stderr, "outbox_writer: entry %ld not queued\n", i);
            return 1;
        }
        std::printf("%ld\n", i);
        std::fflush(stdout);
    }
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}
