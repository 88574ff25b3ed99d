// Any bytes as the upload outbox's queue file (and, by the first byte, as its
// position file): the outbox must give only valid entries, drain in a bounded
// number of steps, take a new entry afterwards, and a second opening of the
// same files must agree that only that entry waits.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "FuzzFiles.h"
#include "QuietSeams.h"
#include "model/ErrorLog.h"
#include "platform/EventQueue.h"
#include "platform/PosixFileStore.h"
#include "platform/SystemClock.h"
#include "publish/UploadOutbox.h"

namespace {
constexpr const char* kName = "UploadOutboxFuzz";
// Reports would only pile up over millions of inputs.
class DroppingQueue final : public EventQueue {
public:
    void Post(std::function<void()>) override {}
};
constexpr const char* kNewEntry = "12:00:00,01.03.24,TE12.5,FE80,%0D%0A";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzFolder folder;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool withPosition = !bytes.empty() && (bytes.front() & 1) != 0;
    const std::string_view rest = bytes.empty() ? bytes : bytes.substr(1);
    // The position file takes the input's first line, the queue the rest.
    const std::size_t split = withPosition ? rest.find('\n') : std::string_view::npos;
    const std::string queue = folder.Write(
        "HttpUpload.queue", split == std::string_view::npos ? rest : rest.substr(split + 1));
    ::unlink(folder.File("HttpUpload.queue.sent").c_str());
    ::unlink(folder.File("HttpUpload.rejected").c_str());
    if (withPosition)
        folder.Write("HttpUpload.queue.sent",
                     rest.substr(0, split == std::string_view::npos ? rest.size() : split));
    PosixFileStore store;
    static SystemClock clock;
    static DroppingQueue events;
    static SilentUi ui;
    ErrorLog errorLog(folder.File("ErrLog.txt"), clock, events, ui);
    UploadOutbox::Options options;
    options.maxBytes = 64 * 1024;
    options.compactAfter = 4 * 1024;
    {
        UploadOutbox outbox(store, errorLog, queue, options);
        std::size_t steps = 0;
        while (std::optional<UploadOutbox::Entry> front = outbox.Front()) {
            if (!UploadOutbox::IsEntry(front->text)) FuzzFail(kName, "an invalid entry was given");
            const bool taken = steps % 3 == 2 ? outbox.Reject(*front, 404) : outbox.Remove(*front);
            if (!taken) FuzzFail(kName, "an entry could not leave the queue");
            if (++steps > size + 1) FuzzFail(kName, "more entries than lines");
        }
        if (outbox.Waiting() != 0) FuzzFail(kName, "entries wait after draining");
        if (!outbox.Append(kNewEntry)) FuzzFail(kName, "a new entry was refused");
        const std::optional<UploadOutbox::Entry> front = outbox.Front();
        if (!front || front->text != kNewEntry) FuzzFail(kName, "the new entry is not the front");
    }
    UploadOutbox again(store, errorLog, queue, options);
    const std::optional<UploadOutbox::Entry> front = again.Front();
    if (!front || front->text != kNewEntry || again.Waiting() != 1)
        FuzzFail(kName, "reopened, the queue holds more than the new entry");
    return 0;
}
