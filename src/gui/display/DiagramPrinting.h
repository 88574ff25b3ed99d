#pragma once

#include <QRect>
#include <functional>
#include <string>

class QPainter;
class QPrinter;
class QWidget;
class Ui;

// Prints a diagram drawn by a render callback: on a given printer, through the
// print dialog, directly on the default printer, or in a preview window.
class DiagramPrinting {
public:
    // Draws the diagram for paper into `rect` (the painter's whole viewport).
    using Renderer = std::function<void(QPainter&, const QRect&)>;

    // `parent` owns the dialogs; `programName` is the caption of the messages.
    DiagramPrinting(Renderer render, QWidget* parent, Ui& ui, std::string programName);

    // Draws one page on `printer`; false (after a warning) when the printer did not start.
    bool Print(QPrinter& printer);
    void PrintWithDialog();
    // Without a default printer only the warning is shown.
    void PrintDirect();
    void PrintPreview();

private:
    Renderer m_render;
    QWidget* m_parent;
    Ui& m_ui;
    std::string m_programName;
};
