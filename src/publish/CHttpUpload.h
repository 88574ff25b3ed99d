#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CWebAccess;
class Profile;
class ProgramPaths;

// What http_up.ini configures for the upload of records to a web database script.
struct HttpUploadSettings {
    std::string Database;
    std::string Table;
    std::string ScriptPath;
    std::string UserName;
    std::string UserPassword;  // kept and sent in plain text, as the script expects it
    std::string ProxyAddress;  // kept and edited, not used by the upload
    int ProxyPort = 0;         // kept and edited, not used by the upload

    bool operator==(const HttpUploadSettings&) const = default;
};

// [HttpUpload] "Outbox" and "OutboxMaxMB": whether uploads wait in a file in the
// data folder until the script confirms them. Off by default: after a lost reply
// the script can get a record twice, which an older script may not expect.
struct HttpOutboxSettings {
    bool enabled = false;
    int maxMB = 50;

    bool operator==(const HttpOutboxSettings&) const = default;
};

// The HTTP upload: one request per stored record to the configured script, with
// the record, the credentials and the database names as query parameters. Holds
// the process's settings record; loading, saving and building the request are
// for the user-interface thread, the static SendRecord for any thread.
class CHttpUpload {
public:
    static constexpr std::size_t kMaxText = 256;
    static constexpr std::size_t kMaxScriptPath = 1024;
    static constexpr std::uint32_t kColourResult = 0x0000FF;
    static constexpr int kMinOutboxMB = 1;
    static constexpr int kMaxOutboxMB = 4096;
    // A reply beyond this is shown only in part in the output window.
    static constexpr std::size_t kMaxShownReply = 4096;

    CHttpUpload(Profile& profile, std::string file);

    // http_up.ini in the program folder.
    static std::string SettingsFile(const ProgramPaths& paths);

    // Reads the [HTTP] keys and the outbox keys; missing keys give empty texts,
    // port 0 and the outbox's defaults (a size below 1 MB gives the default, one
    // above kMaxOutboxMB that limit).
    void LoadUploadSettings();
    // Writes the [HTTP] keys in their fixed order into a file only the owner may
    // read (it holds the password). False when the file cannot be written.
    bool SaveUploadSettings() const;

    // [HttpUpload] "Aktiv": on only for "TRUE".
    bool ReadUploadActive() const;
    bool WriteUploadActive(bool active) const;
    // Writes "Outbox" ("TRUE"/"FALSE") and "OutboxMaxMB"; false when it could not.
    bool SaveOutboxSettings() const;

    HttpUploadSettings& Settings() { return m_settings; }
    const HttpUploadSettings& Settings() const { return m_settings; }
    HttpOutboxSettings& Outbox() { return m_outbox; }
    const HttpOutboxSettings& Outbox() const { return m_outbox; }
    const std::string& File() const { return m_file; }

    // `value` as it stands in the query: bytes that cannot stand in a URL
    // (space, control bytes, bytes from 0x80, "%", "#") as %XX, the rest unchanged.
    static std::string QueryValue(std::string_view value);
    // "%s?user=%s&pass=%s&db=%s&tbl=%s&data=%s" over the script path and the
    // query values of the user, password, database, table and `text`.
    static std::string RequestUrl(const HttpUploadSettings& settings, std::string_view text);
    // The outbox entry of a record: its query value, which holds no blank and no
    // line end, so the request rebuilt from it is byte for byte the one SendRecord makes.
    static std::string OutboxEntry(std::string_view text) { return QueryValue(text); }
    // The request URL of an outbox entry.
    static std::string EntryUrl(const HttpUploadSettings& settings, std::string_view entry);
    // `text` with every "pass=" value replaced by "****", for anything shown.
    static std::string HidePassword(std::string_view text);
    // The output line of a result: "HTTP_SendString" + the result without the
    // password, cut after kMaxShownReply bytes with a note of its full size.
    static std::string ResultLine(std::string_view result);
    // The HTTP status behind a CWebAccess::GetPage result; 0 when no status came.
    static int HttpStatus(int getPageResult);

    // One request for `text` through `access`, then the output line of the
    // result. Returns the HTTP status (0 when none came); nothing is retried.
    static int SendRecord(const HttpUploadSettings& settings, std::string_view text,
                          CWebAccess& access);
    // The same for an outbox entry (OutboxEntry).
    static int SendEntry(const HttpUploadSettings& settings, std::string_view entry,
                         CWebAccess& access);
    // SendRecord over a session of its own, with this object's settings.
    int SendRecord(std::string_view text) const;

private:
    Profile& m_profile;
    std::string m_file;
    HttpUploadSettings m_settings;
    HttpOutboxSettings m_outbox;
};
