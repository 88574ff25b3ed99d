#pragma once

#include <QRect>
#include <QSize>
#include <functional>
#include <string>

class QPainter;
class Ui;

// "Save picture...": writes a diagram drawn by a render callback as a PNG
// picture or an SVG drawing of a given size.
namespace DiagramPicture {

// Draws the whole diagram, background included, into `rect`.
using Renderer = std::function<void(QPainter&, const QRect&)>;

// The path written for `path`: one without an extension gets ".png".
std::string PicturePath(const std::string& path);

// Writes the picture to PicturePath(path): an SVG drawing for ".svg" (any
// case), a PNG picture otherwise. A failure shows a warning naming the path and
// the system's reason, leaves no file behind, and returns false.
bool Save(const std::string& path, QSize size, const Renderer& render, Ui& ui,
          const std::string& programName);

// Asks for the path (offering "diagram.png" in `folder`), then saves; false
// without a message when the choice is cancelled.
bool SaveWithDialog(const std::string& folder, QSize size, const Renderer& render, Ui& ui,
                    const std::string& programName);

}  // namespace DiagramPicture
