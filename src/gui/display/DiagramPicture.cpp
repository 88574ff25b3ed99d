#include "gui/display/DiagramPicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QGuiApplication>
#include <QScreen>
#include <QSvgGenerator>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string_view>

#include "gui/ui/Text.h"
#include "platform/FileSystem.h"
#include "platform/Ui.h"

namespace DiagramPicture {
namespace {

constexpr std::string_view kFilter = "PNG picture|*.png|SVG drawing|*.svg|";
constexpr std::string_view kDefaultName = "diagram.png";

bool IsSvg(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".svg";
}

// Both formats are drawn into memory first and written in one piece, so a
// failed write leaves no half picture and reports the system's reason.
std::optional<QByteArray> DrawSvg(QSize size, const Renderer& render,
                                  const std::string& programName, QString& error) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    // Texts scale with the device: at the screen's resolution the drawing
    // shows them as large as the window does.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        generator.setResolution(qRound(screen->logicalDotsPerInch()));
    generator.setTitle(FromBytes(programName + " diagram"));
    QPainter painter;
    if (!painter.begin(&generator)) {
        error = "the drawing could not be started";
        return std::nullopt;
    }
    render(painter, QRect(QPoint(0, 0), size));
    painter.end();
    return buffer.data();
}

std::optional<QByteArray> DrawPng(QSize size, const Renderer& render, QString& error) {
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) {
        error = QString("no picture of %1 x %2 pixels").arg(size.width()).arg(size.height());
        return std::nullopt;
    }
    // The renderer paints its own background; white only covers what it leaves out.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        render(painter, image.rect());
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    if (!writer.write(image)) {
        error = writer.errorString();
        return std::nullopt;
    }
    return buffer.data();
}

}  // namespace

std::string PicturePath(const std::string& path) {
    return std::filesystem::path(path).has_extension() ? path : path + ".png";
}

bool Save(const std::string& path, QSize size, const Renderer& render, Ui& ui,
          const std::string& programName) {
    const std::string target = PicturePath(path);
    QString error;
    const std::optional<QByteArray> bytes =
        IsSvg(target) ? DrawSvg(size, render, programName, error) : DrawPng(size, render, error);
    std::string reason = ToBytes(error);
    if (bytes) {
        const FileSystem::Result written =
            FileSystem::ReplaceFile(target, std::string_view(bytes->constData(), bytes->size()));
        if (written) return true;
        reason = FileSystem::SystemErrorText(written.error);
    }
    ui.MessageBox("The picture could not be saved to " + target + ": " + reason, programName,
                  MsgButtons::Ok, MsgIcon::Warning);
    return false;
}

bool SaveWithDialog(const std::string& folder, QSize size, const Renderer& render, Ui& ui,
                    const std::string& programName) {
    const std::string initial =
        folder.empty() ? std::string(kDefaultName) : folder + "/" + std::string(kDefaultName);
    const std::optional<std::string> path =
        ui.ChooseSaveFileOfType("Save picture", initial, kFilter, "png");
    if (!path) return false;
    return Save(*path, size, render, ui, programName);
}

}  // namespace DiagramPicture
