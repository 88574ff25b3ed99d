#pragma once

// StationPublisher carries out the outputs that follow a stored record.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/RecordPublisher.h"
#include "publish/AwekasLog.h"
#include "publish/AwekasSettings.h"
#include "publish/CHttpUpload.h"
#include "publish/OutboxSender.h"
#include "publish/PublishWorker.h"
#include "publish/UploadOutbox.h"
#include "storage/FailureEpisode.h"

struct AppContext;

// The program's outputs after each stored record: the HTML current-values page
// on the calling thread, the uploads once the record's page has been written,
// each target on a worker thread of its own, so that a slow or dead server holds
// up nobody else. The database upload sends every record in order; AWEKAS shows
// current values, so only its newest waiting record is kept. Like the page, the
// AWEKAS upload waits for live records: none while the initialisation runs.
// Reads the upload settings when it is made (at program start).
class StationPublisher final : public RecordPublisher {
public:
    // Shared by both workers at the end; what a running upload needs to notice
    // its stop comes on top (about a second for a web session).
    static constexpr std::chrono::milliseconds kExitGrace{1500};

    explicit StationPublisher(AppContext& context);
    // Gives the waiting uploads the exit grace, then drops the rest with a note.
    ~StationPublisher() override;
    StationPublisher(const StationPublisher&) = delete;
    StationPublisher& operator=(const StationPublisher&) = delete;

    void HttpUpload(const StationView& station, const std::string& line) override;
    void WriteHtmlPage(const StationView& station) override;
    void AwekasUpload(const StationView& station) override;

    // The HTTP upload settings record of the process (user-interface thread).
    CHttpUpload& HttpUploadRecord() { return m_httpUpload; }
    // The AWEKAS settings of the process (user-interface thread).
    AwekasSettings& AwekasSettingsRecord() { return m_awekas; }
    // The worker of the database upload, and the one of AWEKAS (with its check).
    PublishWorker& DatabaseWorker() { return *m_databaseWorker; }
    PublishWorker& AwekasWorker() { return *m_awekasWorker; }
    // Waits until neither worker has anything to do; false when `timeout` passed first.
    bool WaitUntilIdle(std::chrono::milliseconds timeout);
    // With the outbox switched on: "Upload: 0 waiting" or "Upload: 412 waiting
    // since 14:02, next try 14:20" (one per data folder); empty while it is off.
    std::string OutboxStatus() const;
    // The outbox's sender of a data folder; null before its first record.
    OutboxSender* Sender(const std::string& dataFolder) const;

    // The AWEKAS dialog's "Check connection": an upload of `station` with the
    // settings saved in awekas.ini, sent on the worker after what waits there;
    // `replied` gets the reply (empty when none came) on the user-interface
    // thread. False when the saved settings have the upload switched off.
    bool CheckAwekasConnection(const StationView& station,
                               std::function<void(const std::string& reply)> replied);

private:
    // Hands the uploads held back for the record to their worker.
    void QueueHeldUploads();
    struct Outbox {
        std::unique_ptr<UploadOutbox> queue;
        std::unique_ptr<OutboxSender> sender;
    };
    struct HeldUpload {
        std::string label;
        std::string line;
        std::string dataFolder;
    };
    // The one path of a record line to the database script: `label` names it in
    // notes. Through the data folder's outbox when that is switched on.
    void QueueDatabaseUpload(HeldUpload upload);
    Outbox& OutboxOf(const std::string& dataFolder);

    AppContext& m_context;
    CHttpUpload m_httpUpload;
    AwekasSettings m_awekas;
    AwekasLog m_awekasLog;
    // Each database upload waiting for its page.
    std::vector<HeldUpload> m_held;
    // The settings the outbox senders use, copied from the record on the
    // user-interface thread: the dialog may change the record at any time.
    mutable std::mutex m_senderSettingsMutex;
    HttpUploadSettings m_senderSettings;
    // By data folder: stations sharing a folder share its queue.
    std::map<std::string, Outbox> m_outboxes;
    // By page file: each station's page is reported on its own.
    std::map<std::string, FailureEpisode> m_pageFailures;
    std::unique_ptr<PublishWorker> m_databaseWorker;
    std::unique_ptr<PublishWorker> m_awekasWorker;
};
