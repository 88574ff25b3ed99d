#include "gui/display/DiagramPrinting.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <utility>

#include "platform/Ui.h"

DiagramPrinting::DiagramPrinting(Renderer render, QWidget* parent, Ui& ui, std::string programName)
    : m_render(std::move(render)),
      m_parent(parent),
      m_ui(ui),
      m_programName(std::move(programName)) {}

bool DiagramPrinting::Print(QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        m_ui.MessageBox("The diagram could not be printed: the printer did not start.",
                        m_programName, MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    m_render(painter, QRect(QPoint(0, 0), painter.viewport().size()));
    return painter.end();
}

void DiagramPrinting::PrintWithDialog() {
    // Screen resolution: pens and fonts keep the size they have in the window.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, m_parent);
    if (dialog.exec() == QDialog::Accepted) Print(printer);
}

void DiagramPrinting::PrintDirect() {
    if (QPrinterInfo::defaultPrinter().isNull()) {
        m_ui.MessageBox("No printer is installed.", m_programName, MsgButtons::Ok,
                        MsgIcon::Warning);
        return;
    }
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    Print(printer);
}

void DiagramPrinting::PrintPreview() {
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog preview(&printer, m_parent);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [this](QPrinter* target) { Print(*target); });
    preview.exec();
}
