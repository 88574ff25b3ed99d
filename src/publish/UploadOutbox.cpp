#include "publish/UploadOutbox.h"

#include <algorithm>
#include <charconv>

#include "model/Colours.h"
#include "model/ErrorLog.h"
#include "model/OutputList.h"
#include "platform/Clock.h"
#include "storage/RecordLine.h"

namespace {

constexpr std::size_t kChunk = 64 * 1024;
// Far above any record line; a longer line is damage, not an entry.
constexpr std::size_t kMaxLine = 64 * 1024;
// Ends a torn line so that the rest of it can never pass for an entry.
constexpr std::string_view kTornEnd = " \n";

std::optional<std::uint64_t> ParseNumber(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::string TimeText(std::optional<std::time_t> time) {
    return time ? FormatLocalTime(*time, "%H:%M:%S %d.%m.%y") : std::string("?");
}

std::string FileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

// Reads a file forward a line at a time from any starting offset, holding
// about one chunk. A line without LF at the end stays unread, so that once
// the rest has been appended it is read whole.
class UploadOutbox::LineReader {
public:
    // Opens `path` and skips to `offset`; false when it cannot be opened.
    bool Seek(FileStore& files, const std::string& path, std::uint64_t offset) {
        int error = 0;
        m_reader = files.OpenForReading(path, error);
        m_buffer.clear();
        m_used = 0;
        m_offset = 0;
        m_lost = false;
        if (!m_reader) return false;
        while (m_offset < offset) {
            if (m_used == m_buffer.size() && !Fill()) {
                m_lost = true;
                return true;
            }
            const std::size_t skip = static_cast<std::size_t>(
                std::min<std::uint64_t>(offset - m_offset, m_buffer.size() - m_used));
            m_used += skip;
            m_offset += skip;
        }
        return true;
    }

    void Close() { m_reader.reset(); }

    // Appends the next `count` bytes to `out`; false when the file ends first.
    bool Take(std::uint64_t count, std::string& out) {
        while (count > 0) {
            if (m_used == m_buffer.size() && !Fill()) return false;
            const std::size_t n =
                static_cast<std::size_t>(std::min<std::uint64_t>(count, m_buffer.size() - m_used));
            out.append(m_buffer, m_used, n);
            m_used += n;
            m_offset += n;
            count -= n;
        }
        return true;
    }
    bool At(std::uint64_t offset) const { return m_reader && !m_lost && m_offset == offset; }
    std::uint64_t Offset() const { return m_offset; }
    // The bytes of an unfinished last line, after Next returned false.
    std::uint64_t Pending() const { return m_buffer.size() - m_used; }

    // The next line without its LF; empty for a line longer than kMaxLine.
    // False when no whole line is left.
    bool Next(std::string& line) {
        std::size_t scanned = 0;
        bool overlong = false;
        for (;;) {
            const auto begin = m_buffer.begin() + static_cast<std::ptrdiff_t>(m_used);
            const auto lf =
                std::find(begin + static_cast<std::ptrdiff_t>(scanned), m_buffer.end(), '\n');
            if (lf != m_buffer.end()) {
                const auto length = static_cast<std::size_t>(lf - begin);
                if (overlong)
                    line.clear();
                else
                    line.assign(begin, lf);
                m_used += length + 1;
                m_offset += length + 1;
                return true;
            }
            scanned = m_buffer.size() - m_used;
            if (scanned > kMaxLine) {
                // Damage: drop what is held and look for the line's end.
                overlong = true;
                m_offset += scanned;
                m_used = m_buffer.size();
                scanned = 0;
            }
            if (!Fill()) {
                // The start of an overlong line is gone: only a new Seek may read on.
                if (overlong) m_lost = true;
                return false;
            }
        }
    }

private:
    bool Fill() {
        m_buffer.erase(0, m_used);
        m_used = 0;
        const std::size_t held = m_buffer.size();
        m_buffer.resize(held + kChunk);
        const long n = m_reader ? m_reader->Read(m_buffer.data() + held, kChunk) : -1;
        m_buffer.resize(held + (n > 0 ? static_cast<std::size_t>(n) : 0));
        return n > 0;
    }

    std::unique_ptr<FileStore::Reader> m_reader;
    std::string m_buffer;
    std::size_t m_used = 0;
    std::uint64_t m_offset = 0;  // file offset of m_buffer[m_used]
    bool m_lost = false;
};

UploadOutbox::UploadOutbox(FileStore& files, ErrorLog& errorLog, std::string queuePath)
    : UploadOutbox(files, errorLog, std::move(queuePath), Options{}) {}

UploadOutbox::UploadOutbox(FileStore& files, ErrorLog& errorLog, std::string queuePath,
                           Options options)
    : m_files(files),
      m_errorLog(errorLog),
      m_queuePath(std::move(queuePath)),
      m_positionPath(PositionPath(m_queuePath)),
      m_rejectedPath(RejectedPath(m_queuePath)),
      m_options{std::max<std::uint64_t>(options.maxBytes, 1), options.compactAfter},
      m_reader(std::make_unique<LineReader>()) {
    Load();
}

UploadOutbox::~UploadOutbox() = default;

std::string UploadOutbox::QueuePath(const std::string& dataFolder) {
    return dataFolder + "/HttpUpload.queue";
}

std::string UploadOutbox::RejectedPath(const std::string& queuePath) {
    const std::string suffix = ".queue";
    if (queuePath.ends_with(suffix))
        return queuePath.substr(0, queuePath.size() - suffix.size()) + ".rejected";
    return queuePath + ".rejected";
}

std::string UploadOutbox::PositionPath(const std::string& queuePath) { return queuePath + ".sent"; }

bool UploadOutbox::IsEntry(std::string_view line) {
    if (line.empty() || line.size() > kMaxLine || line.front() == '#') return false;
    return std::all_of(line.begin(), line.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > ' ' && byte < 0x7F;
    });
}

std::optional<std::time_t> UploadOutbox::RecordTime(std::string_view entry) {
    return RecordLine::TokensToTime(RecordLine::ScanTimeTokens(entry));
}

void UploadOutbox::Load() {
    std::uint64_t sent = 0;
    std::string bytes;
    if (m_files.ReadWhole(m_positionPath, bytes)) sent = ParseNumber(bytes).value_or(0);
    if (!m_reader->Seek(m_files, m_queuePath, 0)) return;

    std::string line;
    std::uint64_t at = 0;
    std::optional<std::uint64_t> target;
    std::optional<std::uint64_t> front;
    std::size_t total = 0;
    while (m_reader->Next(line)) {
        const std::uint64_t next = m_reader->Offset();
        if (at == 0 && !line.empty() && line.front() == '#') {
            m_base = ParseNumber(std::string_view(line).substr(1)).value_or(0);
            m_headerSize = next;
            at = next;
            continue;
        }
        if (!target) target = m_headerSize + (sent >= m_base ? sent - m_base : 0);
        const bool entry = IsEntry(line);
        total += entry ? 1 : 0;
        // The line that holds the saved position counts as not sent.
        if (next > *target) {
            if (!front) front = at;
            m_waiting += entry ? 1 : 0;
        }
        at = next;
    }
    m_fileSize = at + m_reader->Pending();
    m_freshLine = m_reader->Pending() > 0;
    // A position beyond the file's history belongs to a queue file made anew
    // (or emptied by hand): sending twice beats skipping. It is saved corrected
    // at once, or entries appended from now on would lie under it at the next start.
    const std::uint64_t history = m_base + (m_fileSize - std::min(m_fileSize, m_headerSize));
    if ((target && *target > at) || sent > history) {
        front = m_headerSize;
        m_waiting = total;
        m_front = m_headerSize;
        SavePosition();
        return;
    }
    m_front = front.value_or(at);
    if (m_front < m_headerSize) m_front = m_headerSize;
}

bool UploadOutbox::ReadLineAt(std::uint64_t offset, std::string& line, std::uint64_t& next) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!m_reader->At(offset) && !m_reader->Seek(m_files, m_queuePath, offset)) return false;
        if (m_reader->Next(line)) {
            next = m_reader->Offset();
            return true;
        }
        // A reader may not see what was appended after it was opened.
        if (!m_reader->At(offset) || offset + m_reader->Pending() >= m_fileSize) return false;
        m_reader->Close();
    }
    return false;
}

std::optional<UploadOutbox::Entry> UploadOutbox::FrontLocked() {
    if (m_frontEntry) return m_frontEntry;
    std::string line;
    std::uint64_t next = 0;
    while (m_front < m_fileSize && ReadLineAt(m_front, line, next)) {
        if (IsEntry(line)) {
            m_frontEntry = Entry{line, Absolute(m_front)};
            m_frontEnd = next;
            return m_frontEntry;
        }
        // Not counted as waiting, so passing it changes no count.
        m_front = next;
    }
    return std::nullopt;
}

std::optional<UploadOutbox::Entry> UploadOutbox::Front() {
    std::lock_guard lock(m_mutex);
    return FrontLocked();
}

std::size_t UploadOutbox::Waiting() const {
    std::lock_guard lock(m_mutex);
    return m_waiting;
}

std::optional<std::time_t> UploadOutbox::OldestTime() {
    std::lock_guard lock(m_mutex);
    const std::optional<Entry> front = FrontLocked();
    if (!front) return std::nullopt;
    return RecordTime(front->text);
}

bool UploadOutbox::Append(std::string_view entry) {
    std::lock_guard lock(m_mutex);
    if (!IsEntry(entry)) return false;
    std::string bytes;
    bytes.reserve(entry.size() + 1 + kTornEnd.size());
    if (m_freshLine) bytes += kTornEnd;
    bytes += entry;
    bytes += '\n';
    if (bytes.size() > m_options.maxBytes) return false;
    if (Unsent() + bytes.size() > m_options.maxBytes) {
        // A quarter at once: one report per quarter of the bound, not one per record.
        const std::uint64_t keep = m_options.maxBytes - m_options.maxBytes / 4;
        DropOldest(keep > bytes.size() ? keep - bytes.size() : 0);
    }

    const FileStore::AppendResult result = m_files.Append(m_queuePath, bytes, true);
    if (result.written) {
        m_fileSize += bytes.size();
        m_freshLine = false;
        ++m_waiting;
    } else if (const auto size = m_files.Size(m_queuePath); size && *size > m_fileSize) {
        // Part of it stayed (the cut back failed): the next entry starts on a fresh line.
        m_fileSize = *size;
        m_freshLine = true;
    }
    if (result) {
        m_appendFailure.Worked();
    } else if (m_appendFailure.Failed()) {
        std::string text = "HTTP upload outbox: " + m_queuePath + " couldn't be written";
        if (result.error != 0) text += ": " + FileSystem::SystemErrorText(result.error);
        text += result.written ? " (not synced)" : "; uploads are not kept until it works again";
        Report(text);
    }
    return result.written;
}

void UploadOutbox::Advance() {
    m_front = m_frontEnd;
    m_frontEntry.reset();
    --m_waiting;
}

bool UploadOutbox::Remove(const Entry& entry) {
    std::lock_guard lock(m_mutex);
    if (FrontLocked() != entry) return true;
    Advance();
    m_rejecting = false;
    const bool saved = SavePosition();
    CompactIfDue();
    return saved;
}

bool UploadOutbox::Reject(const Entry& entry, int status) {
    std::lock_guard lock(m_mutex);
    if (FrontLocked() != entry) return true;
    const FileStore::AppendResult kept = m_files.Append(m_rejectedPath, entry.text + "\n", true);
    if (!kept.written) {
        Report("HTTP upload refused with status " + std::to_string(status) + ", and " +
               m_rejectedPath + " couldn't take it: " + FileSystem::SystemErrorText(kept.error));
        return false;
    }
    const std::string text = "HTTP upload refused with status " + std::to_string(status) +
                             ", kept in " + FileName(m_rejectedPath) + ": " + entry.text;
    if (!std::exchange(m_rejecting, true))
        Report(text);
    else
        OutputWrite(text, kColourError);
    Advance();
    SavePosition();
    CompactIfDue();
    return true;
}

void UploadOutbox::DropOldest(std::uint64_t keepBytes) {
    std::size_t dropped = 0;
    std::optional<std::time_t> first;
    std::optional<std::time_t> last;
    while (Unsent() > keepBytes) {
        const std::optional<Entry> front = FrontLocked();
        if (!front) break;
        const std::optional<std::time_t> time = RecordTime(front->text);
        if (!first) first = time;
        last = time;
        Advance();
        ++dropped;
    }
    if (dropped == 0) return;
    SavePosition();
    const std::uint64_t mb = m_options.maxBytes >> 20;
    const std::string bound =
        mb > 0 ? std::to_string(mb) + " MB" : std::to_string(m_options.maxBytes) + " bytes";
    Report("HTTP upload outbox full (" + bound + "): " + std::to_string(dropped) +
           " oldest upload(s) dropped, records from " + TimeText(first) + " to " + TimeText(last));
    CompactIfDue();
}

bool UploadOutbox::SavePosition() {
    // Without a sync: a process crash keeps the page cache, and a power cut can
    // only bring back an older position, which sends entries twice, never skips one.
    const FileStore::Result result =
        m_files.Replace(m_positionPath, std::to_string(Absolute(m_front)) + "\n", false);
    if (result) {
        m_positionFailure.Worked();
        return true;
    }
    if (m_positionFailure.Failed())
        Report("HTTP upload outbox: " + m_positionPath +
               " couldn't be written: " + FileSystem::SystemErrorText(result.error) +
               "; uploads sent since may be sent again after a restart");
    return false;
}

void UploadOutbox::CompactIfDue() {
    if (m_front - m_headerSize < m_options.compactAfter || Absolute(m_front) < m_nextCompaction)
        return;
    // A large rest is carried over only when the file would outgrow the bound.
    if (Unsent() > m_options.compactAfter && m_fileSize < m_options.maxBytes) return;

    // The header keeps the history's position of the first byte, so the saved
    // position stays right whichever of the two files a crash leaves newer.
    const std::uint64_t base = Absolute(m_front);
    std::string content = "#" + std::to_string(base) + "\n";
    const std::uint64_t header = content.size();
    // After a failure (a full disk) the next try waits for more to be sent, or
    // every removal would read the whole rest again.
    m_nextCompaction = base + m_options.compactAfter;
    if (Unsent() > 0 &&
        (!m_reader->Seek(m_files, m_queuePath, m_front) || !m_reader->Take(Unsent(), content)))
        return;
    if (!m_files.Replace(m_queuePath, content, true)) return;
    m_reader->Close();
    if (m_frontEntry) m_frontEnd = m_frontEnd - m_front + header;
    m_base = base;
    m_headerSize = header;
    m_front = header;
    m_fileSize = content.size();
}

void UploadOutbox::Report(const std::string& text) {
    OutputWrite(text, kColourError);
    m_errorLog.WriteErrorLog(text);
}
