#include "publish/CHttpUpload.h"

#include <algorithm>

#include "model/OutputList.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/ProgramPaths.h"
#include "publish/CWebAccess.h"

namespace {
constexpr std::string_view kSection = "HTTP";
constexpr std::string_view kSwitchSection = "HttpUpload";
constexpr std::string_view kSwitchKey = "Aktiv";
constexpr std::string_view kOutboxKey = "Outbox";
constexpr std::string_view kOutboxSizeKey = "OutboxMaxMB";
constexpr std::string_view kPasswordKey = "pass=";
constexpr std::size_t kReplyNoteMargin = 64;

int SendUrl(const std::string& url, CWebAccess& access) {
    std::string result;
    const int status = CHttpUpload::HttpStatus(access.GetPage(url, result));
    OutputWrite(CHttpUpload::ResultLine(result), CHttpUpload::kColourResult);
    return status;
}
}  // namespace

CHttpUpload::CHttpUpload(Profile& profile, std::string file)
    : m_profile(profile), m_file(std::move(file)) {}

std::string CHttpUpload::SettingsFile(const ProgramPaths& paths) {
    return paths.InFolder("http_up.ini");
}

void CHttpUpload::LoadUploadSettings() {
    HttpUploadSettings& s = m_settings;
    s.Database = m_profile.ReadText(m_file, kSection, "Datenbank", "", kMaxText);
    s.Table = m_profile.ReadText(m_file, kSection, "Tabelle", "", kMaxText);
    s.ScriptPath = m_profile.ReadText(m_file, kSection, "Pfad", "", kMaxScriptPath);
    s.UserName = m_profile.ReadText(m_file, kSection, "Benutzer", "", kMaxText);
    s.UserPassword = m_profile.ReadText(m_file, kSection, "Passwort", "", kMaxText);
    s.ProxyAddress = m_profile.ReadText(m_file, kSection, "Proxy", "", kMaxText);
    s.ProxyPort = m_profile.ReadInt(m_file, kSection, "Port", 0);

    m_outbox.enabled = m_profile.ReadText(m_file, kSwitchSection, kOutboxKey, "FALSE") == "TRUE";
    const int maxMB =
        m_profile.ReadInt(m_file, kSwitchSection, kOutboxSizeKey, HttpOutboxSettings{}.maxMB);
    // No size (0, a typing error) means the default, not an outbox of nothing.
    m_outbox.maxMB =
        maxMB < kMinOutboxMB ? HttpOutboxSettings{}.maxMB : std::min(maxMB, kMaxOutboxMB);
}

bool CHttpUpload::SaveOutboxSettings() const {
    if (!FileSystem::RestrictToOwner(m_file)) return false;
    bool ok = m_profile.WriteText(m_file, kSwitchSection, kOutboxKey,
                                  m_outbox.enabled ? "TRUE" : "FALSE");
    ok = m_profile.WriteText(m_file, kSwitchSection, kOutboxSizeKey,
                             std::to_string(m_outbox.maxMB)) &&
         ok;
    return ok;
}

bool CHttpUpload::SaveUploadSettings() const {
    // Restricted before the password is written: the profile's replace keeps the mode.
    if (!FileSystem::RestrictToOwner(m_file)) return false;
    const HttpUploadSettings& s = m_settings;
    bool ok = m_profile.WriteText(m_file, kSection, "Datenbank", ProfileValue(s.Database));
    ok = m_profile.WriteText(m_file, kSection, "Tabelle", ProfileValue(s.Table)) && ok;
    ok = m_profile.WriteText(m_file, kSection, "Pfad", ProfileValue(s.ScriptPath)) && ok;
    ok = m_profile.WriteText(m_file, kSection, "Benutzer", ProfileValue(s.UserName)) && ok;
    ok = m_profile.WriteText(m_file, kSection, "Passwort", ProfileValue(s.UserPassword)) && ok;
    ok = m_profile.WriteText(m_file, kSection, "Proxy", ProfileValue(s.ProxyAddress)) && ok;
    ok = m_profile.WriteText(m_file, kSection, "Port", std::to_string(s.ProxyPort)) && ok;
    return ok;
}

bool CHttpUpload::ReadUploadActive() const {
    return m_profile.ReadText(m_file, kSwitchSection, kSwitchKey, "FALSE") == "TRUE";
}

bool CHttpUpload::WriteUploadActive(bool active) const {
    // The file may be new here, and it is the one that holds the password.
    if (!FileSystem::RestrictToOwner(m_file)) return false;
    return m_profile.WriteText(m_file, kSwitchSection, kSwitchKey, active ? "TRUE" : "FALSE");
}

std::string CHttpUpload::QueryValue(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte >= 0x7F || c == '%' || c == '#') {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string CHttpUpload::RequestUrl(const HttpUploadSettings& settings, std::string_view text) {
    return EntryUrl(settings, QueryValue(text));
}

std::string CHttpUpload::EntryUrl(const HttpUploadSettings& settings, std::string_view entry) {
    return settings.ScriptPath + "?user=" + QueryValue(settings.UserName) +
           "&pass=" + QueryValue(settings.UserPassword) + "&db=" + QueryValue(settings.Database) +
           "&tbl=" + QueryValue(settings.Table) + "&data=" + std::string(entry);
}

std::string CHttpUpload::HidePassword(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (;;) {
        const std::size_t key = text.find(kPasswordKey);
        if (key == std::string_view::npos) break;
        const std::size_t start = key + kPasswordKey.size();
        // A password may hold "&" unencoded; only the next known parameter ends it.
        const std::size_t end =
            std::min(text.find("&db=", start),
                     std::min(text.find_first_of("\r\n \"'<", start), text.size()));
        out += text.substr(0, start);
        out += "****";
        text.remove_prefix(end);
    }
    out += text;
    return out;
}

std::string CHttpUpload::ResultLine(std::string_view result) {
    // A script may echo its query, and with it the password.
    std::string line = HidePassword("HTTP_SendString" + std::string(result));
    // A reply the session has cut already ends in its own note of the size and
    // fits within the margin.
    if (result.size() <= kMaxShownReply + kReplyNoteMargin) return line;
    // A script that answers with a whole page would flood the output window.
    const std::size_t shown = std::string_view("HTTP_SendString").size() + kMaxShownReply;
    if (line.size() > shown) line.resize(shown);
    return line + " ... (reply of " + std::to_string(result.size()) + " bytes)";
}

int CHttpUpload::HttpStatus(int getPageResult) {
    // GetPage folds 200 into its success code and returns other statuses as they
    // are; its own codes and the library's error codes all lie below 100.
    if (getPageResult == CWebAccess::kOk) return 200;
    if (getPageResult >= 100 && getPageResult <= 999) return getPageResult;
    return 0;
}

int CHttpUpload::SendRecord(const HttpUploadSettings& settings, std::string_view text,
                            CWebAccess& access) {
    return SendUrl(RequestUrl(settings, text), access);
}

int CHttpUpload::SendEntry(const HttpUploadSettings& settings, std::string_view entry,
                           CWebAccess& access) {
    return SendUrl(EntryUrl(settings, entry), access);
}

int CHttpUpload::SendRecord(std::string_view text) const {
    CWebAccess access;
    return SendRecord(m_settings, text, access);
}
