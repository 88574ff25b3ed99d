#pragma once

// UploadOutbox keeps the HTTP uploads that wait for the database script.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FileStore.h"
#include "storage/FailureEpisode.h"

class ErrorLog;

// A durable first-in-first-out queue of upload entries in one text file, one
// entry a line, each synced to disk before Append returns. How far the front
// has been sent is kept in a small position file that is replaced atomically;
// once that sent part is large the queue file is replaced by its unsent rest.
// After a crash at any point no appended entry is lost, and at worst the entry
// that was being sent is sent again. Only the front entry is held in memory,
// however long the backlog. Every method may be called from any thread.
//
// An entry is one line of printable ASCII without blanks (the upload's
// %-encoded record text), so a line with anything else, such as the rest of a
// line torn by a crash, is no entry and is skipped.
class UploadOutbox {
public:
    struct Options {
        // The unsent entries may take this many bytes; beyond it the oldest are dropped.
        std::uint64_t maxBytes = std::uint64_t{50} << 20;
        // The sent part of the file is cut off once it has reached this size.
        std::uint64_t compactAfter = std::uint64_t{1} << 20;
    };

    // The front entry and where it starts in the queue's history, which tells
    // Remove and Reject whether it is still the front.
    struct Entry {
        std::string text;
        std::uint64_t position = 0;
        bool operator==(const Entry&) const = default;
    };

    // Picks up what an earlier run left in `queuePath` (read once, a chunk at a time).
    UploadOutbox(FileStore& files, ErrorLog& errorLog, std::string queuePath);
    UploadOutbox(FileStore& files, ErrorLog& errorLog, std::string queuePath, Options options);
    ~UploadOutbox();
    UploadOutbox(const UploadOutbox&) = delete;
    UploadOutbox& operator=(const UploadOutbox&) = delete;

    // HttpUpload.queue in the data folder; the other two files lie beside it.
    static std::string QueuePath(const std::string& dataFolder);
    static std::string RejectedPath(const std::string& queuePath);
    static std::string PositionPath(const std::string& queuePath);

    // Appends `entry` and syncs it. False when it is no valid entry or could not
    // be written (the failure is reported once until an append works again);
    // nothing queued before is touched by a failure. When the entry does not fit
    // the size bound, the oldest quarter of the bound is dropped first and
    // reported with the record times it covered.
    bool Append(std::string_view entry);

    // The oldest waiting entry, or nothing when none waits.
    std::optional<Entry> Front();
    // The script took `entry`: it leaves the queue. Nothing happens when it is no
    // longer the front (dropped meanwhile). False when the new position could not
    // be saved: the entry is gone from this run but may be sent again after a restart.
    bool Remove(const Entry& entry);
    // The script refused `entry` for good with `status`: it is appended to the
    // rejected file, then removed. False, with the entry still waiting, when the
    // rejected file cannot take it.
    bool Reject(const Entry& entry, int status);

    std::size_t Waiting() const;
    // The record time of the oldest waiting entry.
    std::optional<std::time_t> OldestTime();

    // The record time at the start of an entry ("hh:mm:ss,dd.mm.yy,...").
    static std::optional<std::time_t> RecordTime(std::string_view entry);
    static bool IsEntry(std::string_view line);

    const std::string& Path() const { return m_queuePath; }

private:
    class LineReader;

    void Load();
    // The line at file offset `offset`: false at the end (or before a torn tail).
    bool ReadLineAt(std::uint64_t offset, std::string& line, std::uint64_t& next);
    std::optional<Entry> FrontLocked();
    void Advance();
    void DropOldest(std::uint64_t keepBytes);
    bool SavePosition();
    void CompactIfDue();
    std::uint64_t Absolute(std::uint64_t offset) const { return m_base + (offset - m_headerSize); }
    std::uint64_t Unsent() const { return m_fileSize - m_front; }
    void Report(const std::string& text);

    FileStore& m_files;
    ErrorLog& m_errorLog;
    const std::string m_queuePath;
    const std::string m_positionPath;
    const std::string m_rejectedPath;
    const Options m_options;

    mutable std::mutex m_mutex;
    std::unique_ptr<LineReader> m_reader;
    std::uint64_t m_base = 0;        // position in the history of the first byte after the header
    std::uint64_t m_headerSize = 0;  // "#<base>\n" that a compacted file starts with
    std::uint64_t m_fileSize = 0;
    std::uint64_t m_front = 0;  // file offset of the oldest line not yet sent
    std::size_t m_waiting = 0;
    bool m_freshLine = false;  // the file ends in a torn line
    std::optional<Entry> m_frontEntry;
    std::uint64_t m_frontEnd = 0;        // file offset after the front entry's line
    std::uint64_t m_nextCompaction = 0;  // no compaction before this position
    FailureEpisode m_appendFailure;
    FailureEpisode m_positionFailure;
    bool m_rejecting = false;  // refusals in a row are logged once
};
