#include "publish/StationPublisher.h"

#include "app/AppContext.h"
#include "app/StationView.h"
#include "comm/ProcessValues.h"
#include "model/StationSettings.h"
#include "platform/CurlWebSession.h"
#include "platform/EventQueue.h"
#include "platform/PosixTcpSocket.h"
#include "platform/ProgramPaths.h"
#include "publish/CAwekas.h"
#include "publish/CHTMLWriter.h"
#include "publish/CWebAccess.h"

namespace {

// Sockets for AWEKAS that give up at once when the worker ends.
CAwekas::SocketFactory StoppableSockets(std::stop_token stop) {
    return [stop] {
        PosixTcpSocket::Options options;
        options.stop = stop;
        return std::make_unique<PosixTcpSocket>(std::move(options));
    };
}

}  // namespace

StationPublisher::StationPublisher(AppContext& context)
    : m_context(context),
      m_httpUpload(context.profile, CHttpUpload::SettingsFile(context.paths)),
      m_awekas(LoadAwekasSettings(context.profile, AwekasSettingsPath(context.paths))),
      m_awekasLog(context.Files(), context.paths.InFolder("AwekasLog.txt"), context.clock,
                  context.events, context.ui, context.paths.ProgramName()),
      m_databaseWorker(std::make_unique<PublishWorker>(context.errorLog)),
      m_awekasWorker(std::make_unique<PublishWorker>(context.errorLog)) {
    m_httpUpload.LoadUploadSettings();
}

StationPublisher::~StationPublisher() {
    QueueHeldUploads();
    const auto deadline = std::chrono::steady_clock::now() + kExitGrace;
    // AWEKAS first: its sockets end at once, so the database upload loses no time to it.
    m_awekasWorker->Stop(deadline);
    m_databaseWorker->Stop(deadline);
    // What waits in an outbox stays in its file for the next run.
    for (auto& [folder, outbox] : m_outboxes)
        if (outbox.sender != nullptr) outbox.sender->Stop();
}

bool StationPublisher::WaitUntilIdle(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const auto left = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
    };
    return m_databaseWorker->WaitUntilIdle(timeout) && m_awekasWorker->WaitUntilIdle(left());
}

void StationPublisher::HttpUpload(const StationView& station, const std::string& line) {
    std::string label = line;
    while (!label.empty() && (label.back() == '\n' || label.back() == '\r')) label.pop_back();
    m_held.push_back({"HTTP upload " + label, line, station.DataFolder()});
}

StationPublisher::Outbox& StationPublisher::OutboxOf(const std::string& dataFolder) {
    Outbox& outbox = m_outboxes[dataFolder];
    if (outbox.queue != nullptr) return outbox;
    UploadOutbox::Options options;
    options.maxBytes = static_cast<std::uint64_t>(m_httpUpload.Outbox().maxMB) << 20;
    outbox.queue = std::make_unique<UploadOutbox>(m_context.Files(), m_context.errorLog,
                                                  UploadOutbox::QueuePath(dataFolder), options);
    // Made on the first record of the folder: what an earlier run left is sent first.
    outbox.sender = std::make_unique<OutboxSender>(
        *outbox.queue, m_context.clock, [this](const std::string& entry, std::stop_token stop) {
            HttpUploadSettings settings;
            {
                std::lock_guard lock(m_senderSettingsMutex);
                settings = m_senderSettings;
            }
            CWebAccess access(std::make_unique<CurlWebSession>(CWebAccess::SessionOptions(stop)));
            return CHttpUpload::SendEntry(settings, entry, access);
        });
    return outbox;
}

void StationPublisher::QueueDatabaseUpload(HeldUpload upload) {
    if (m_httpUpload.Outbox().enabled) {
        {
            std::lock_guard lock(m_senderSettingsMutex);
            m_senderSettings = m_httpUpload.Settings();
        }
        // Queued and synced before the next record; a full disk is reported by the outbox.
        OutboxOf(upload.dataFolder).sender->Queue(CHttpUpload::OutboxEntry(upload.line));
        return;
    }
    // A copy: the settings dialog may change the record while the upload waits.
    m_databaseWorker->Queue(
        std::move(upload.label),
        [settings = m_httpUpload.Settings(), line = std::move(upload.line)](std::stop_token stop) {
            CWebAccess access(std::make_unique<CurlWebSession>(CWebAccess::SessionOptions(stop)));
            CHttpUpload::SendRecord(settings, line, access);
        });
}

std::string StationPublisher::OutboxStatus() const {
    if (!m_httpUpload.Outbox().enabled) return {};
    std::string text;
    for (const auto& [folder, outbox] : m_outboxes) {
        if (outbox.sender == nullptr) continue;
        if (!text.empty()) text += "; ";
        text += outbox.sender->Status().Text();
    }
    return text.empty() ? OutboxSender::State{}.Text() : text;
}

OutboxSender* StationPublisher::Sender(const std::string& dataFolder) const {
    auto found = m_outboxes.find(dataFolder);
    return found == m_outboxes.end() ? nullptr : found->second.sender.get();
}

void StationPublisher::WriteHtmlPage(const StationView& station) {
    FailureEpisode& failure = m_pageFailures[CHTMLWriter::PageFileName(
        station.DataFolder(), station.Settings().storage.storageId)];
    CHTMLWriter(m_context.Files(), m_context.paths, m_context.ui,
                m_context.process.initialisationRunning, failure)
        .WritePage(station);
    QueueHeldUploads();
}

void StationPublisher::AwekasUpload(const StationView& station) {
    // The map takes current values, and the logger's records leave them unset: sent now,
    // a record would carry missing values (or the last live ones) under an old time.
    if (m_context.process.initialisationRunning) return;
    // The record is taken now; only the sending waits for the worker.
    std::optional<CAwekas> upload = CAwekas::Prepare(m_awekas, station);
    if (!upload) return;
    // After an outage the newest record is sent, not the backlog of old values.
    m_awekasWorker->QueueLatest(
        "AWEKAS upload", [this, upload = std::move(*upload)](std::stop_token stop) {
            upload.Send({StoppableSockets(stop), m_context.clock, m_awekasLog});
        });
}

bool StationPublisher::CheckAwekasConnection(
    const StationView& station, std::function<void(const std::string& reply)> replied) {
    std::optional<CAwekas> upload = CAwekas::Prepare(
        LoadAwekasSettings(m_context.profile, AwekasSettingsPath(m_context.paths)), station);
    if (!upload) return false;
    return m_awekasWorker->Queue(
        "AWEKAS check",
        [this, upload = std::move(*upload), replied = std::move(replied)](std::stop_token stop) {
            std::string reply = upload.Send({StoppableSockets(stop), m_context.clock, m_awekasLog});
            m_context.events.Post([replied, reply = std::move(reply)] { replied(reply); });
        });
}

void StationPublisher::QueueHeldUploads() {
    for (HeldUpload& upload : m_held) QueueDatabaseUpload(std::move(upload));
    m_held.clear();
}
