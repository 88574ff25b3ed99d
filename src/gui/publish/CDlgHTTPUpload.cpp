#include "gui/publish/CDlgHTTPUpload.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cerrno>

#include "gui/ui/Text.h"
#include "platform/FileSystem.h"
#include "platform/Ui.h"

namespace {

QLineEdit* NewField(const std::string& text, int maxLength) {
    auto* field = new QLineEdit(FromBytes(text));
    field->setMaxLength(maxLength);
    return field;
}

}  // namespace

CDlgHTTPUpload::CDlgHTTPUpload(CHttpUpload& upload, bool active, Ui& ui, std::string caption,
                               QWidget* parent)
    : QDialog(parent), m_upload(upload), m_active(active), m_ui(ui), m_caption(std::move(caption)) {
    setWindowTitle(QString::fromLatin1(kTitle));
    const HttpUploadSettings& s = upload.Settings();
    const int text = static_cast<int>(CHttpUpload::kMaxText);

    m_activeBox = new QCheckBox(QStringLiteral("Activate HTTP Upload "));
    m_activeBox->setChecked(active);
    m_path = NewField(s.ScriptPath, static_cast<int>(CHttpUpload::kMaxScriptPath));
    m_path->setPlaceholderText(QStringLiteral("http://"));
    m_path->setMinimumWidth(320);
    m_database = NewField(s.Database, text);
    m_table = NewField(s.Table, text);
    m_user = NewField(s.UserName, text);
    m_password = NewField(s.UserPassword, text);
    m_password->setEchoMode(QLineEdit::Password);
    m_proxyAddress = NewField(s.ProxyAddress, text);
    m_proxyPort = new QSpinBox;
    m_proxyPort->setRange(0, 65535);
    m_proxyPort->setValue(s.ProxyPort);

    auto* script = new QFormLayout;
    script->addRow(QStringLiteral("HTTP &Path:"), m_path);
    script->addRow(QStringLiteral("&Data base:"), m_database);
    script->addRow(QStringLiteral("&Table:"), m_table);
    script->addRow(QStringLiteral("&User:"), m_user);
    script->addRow(QStringLiteral("Pass&word:"), m_password);

    const HttpOutboxSettings& outbox = upload.Outbox();
    m_outboxBox = new QCheckBox(QStringLiteral("&Keep uploads until the script confirms them"));
    m_outboxBox->setChecked(outbox.enabled);
    m_outboxBox->setToolTip(QStringLiteral(
        "Uploads wait in the data folder while the script cannot be reached and are sent "
        "in order when it answers again. After a lost reply the script may get a record "
        "twice."));
    m_outboxSize = new QSpinBox;
    m_outboxSize->setRange(CHttpUpload::kMinOutboxMB, CHttpUpload::kMaxOutboxMB);
    m_outboxSize->setSuffix(QStringLiteral(" MB"));
    m_outboxSize->setValue(outbox.maxMB);
    m_outboxSize->setEnabled(outbox.enabled);
    connect(m_outboxBox, &QCheckBox::toggled, m_outboxSize, &QSpinBox::setEnabled);
    auto* outboxFields = new QFormLayout;
    outboxFields->addRow(m_outboxBox);
    outboxFields->addRow(QStringLiteral("Waiting uploads at &most:"), m_outboxSize);

    auto* proxy = new QGroupBox(QStringLiteral("Http Proxy"));
    auto* proxyFields = new QFormLayout(proxy);
    proxyFields->addRow(QStringLiteral("&Address:"), m_proxyAddress);
    proxyFields->addRow(QStringLiteral("P&ort:"), m_proxyPort);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgHTTPUpload::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgHTTPUpload::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_activeBox);
    layout->addLayout(script);
    layout->addLayout(outboxFields);
    layout->addWidget(proxy);
    layout->addStretch();
    layout->addWidget(buttons);
    // Only a button inside the dialog becomes its default.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    m_activeBox->setFocus();
}

HttpUploadSettings CDlgHTTPUpload::Fields() const {
    HttpUploadSettings s;
    s.ScriptPath = ToBytes(m_path->text().trimmed());
    s.Database = ToBytes(m_database->text());
    s.Table = ToBytes(m_table->text());
    s.UserName = ToBytes(m_user->text());
    s.UserPassword = ToBytes(m_password->text());
    s.ProxyAddress = ToBytes(m_proxyAddress->text().trimmed());
    s.ProxyPort = m_proxyPort->value();
    return s;
}

void CDlgHTTPUpload::accept() {
    const HttpUploadSettings before = m_upload.Settings();
    const HttpOutboxSettings outboxBefore = m_upload.Outbox();
    m_upload.Settings() = Fields();
    m_upload.Outbox() = {m_outboxBox->isChecked(), m_outboxSize->value()};
    errno = 0;
    if (!m_upload.SaveUploadSettings() || !m_upload.SaveOutboxSettings()) {
        const int error = errno;
        m_upload.Settings() = before;
        m_upload.Outbox() = outboxBefore;
        std::string text = m_upload.File() + " couldn't be written";
        if (error != 0) text += ": " + FileSystem::SystemErrorText(error);
        m_ui.MessageBox(text, m_caption, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    m_active = m_activeBox->isChecked();
    QDialog::accept();
}
