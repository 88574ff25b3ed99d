// Saving the diagram as a picture or drawing, and printing it, with a render
// callback that stands in for the view.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "ScriptedUi.h"
#include "TempFolder.h"
#include "gui/display/DiagramPicture.h"
#include "gui/display/DiagramPrinting.h"

namespace {

const QSize kSize(320, 200);
const QRgb kBackground = qRgb(255, 255, 224);
const QRgb kCurve = qRgb(0, 0, 180);
const QRgb kMarker = qRgb(220, 0, 0);
constexpr char kLabel[] = "Temperatur";
constexpr char kProgram[] = "wetter";

// A thick curve across the middle and a marker in the lower right corner, both
// placed from the rect, so a picture cut short or drawn at the wrong size misses them.
struct SampleDiagram {
    void operator()(QPainter& painter, const QRect& rect) {
        rects.push_back(rect);
        painter.fillRect(rect, QColor(kBackground));
        painter.setPen(QPen(QColor(kCurve), 8));
        painter.drawLine(rect.left() + 10, rect.center().y(), rect.right() - 10, rect.center().y());
        painter.fillRect(QRect(rect.right() - 29, rect.bottom() - 29, 20, 20), QColor(kMarker));
        painter.setPen(Qt::black);
        painter.drawText(QRect(rect.left(), rect.top(), rect.width(), 30), Qt::AlignCenter, kLabel);
    }
    std::vector<QRect> rects;
};

// Antialiasing blends the edges; the middle of a shape keeps its colour.
bool Near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) < 16 && std::abs(qGreen(a) - qGreen(b)) < 16 &&
           std::abs(qBlue(a) - qBlue(b)) < 16;
}

void ExpectShowsTheSample(const QImage& image) {
    ASSERT_EQ(image.size(), kSize);
    EXPECT_TRUE(Near(image.pixel(5, kSize.height() - 5), kBackground));
    EXPECT_TRUE(Near(image.pixel(kSize.width() / 2, kSize.height() / 2), kCurve));
    EXPECT_TRUE(Near(image.pixel(kSize.width() - 20, kSize.height() - 20), kMarker));
    int dark = 0;  // the label's glyphs
    for (int y = 5; y < 25; ++y)
        for (int x = 100; x < 220; ++x) dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(dark, 20);
}

class DiagramPictureTest : public ::testing::Test {
protected:
    bool Save(const std::string& path) {
        return DiagramPicture::Save(path, kSize, std::ref(m_diagram), m_ui, kProgram);
    }

    void ExpectRefused(const std::string& path, int error) {
        m_ui.shown.clear();
        EXPECT_FALSE(Save(path));
        ASSERT_EQ(m_ui.shown.size(), 1u);
        EXPECT_EQ(m_ui.shown.front().text,
                  "The picture could not be saved to " + path + ": " + std::strerror(error));
        EXPECT_EQ(m_ui.shown.front().caption, kProgram);
    }

    TempFolder m_folder;
    SampleDiagram m_diagram;
    ScriptedUi m_ui;
};

TEST_F(DiagramPictureTest, TheExtensionChoosesTheFormatAndANameWithoutOneBecomesAPng) {
    std::filesystem::create_directory(m_folder.File("old.data"));
    struct Row {
        const char* asked;
        const char* written;
        bool svg;
    } rows[] = {
        {"diagram.png", "diagram.png", false},
        {"diagram", "diagram.png", false},
        {"old.data/diagram", "old.data/diagram.png", false},  // a dot in a folder is no extension
        {"diagram.svg", "diagram.svg", true},
        {"DIAGRAM.SVG", "DIAGRAM.SVG", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.asked);
        ASSERT_TRUE(Save(m_folder.File(row.asked)));
        const std::string head = m_folder.Read(row.written).substr(0, 8);
        if (row.svg)
            EXPECT_NE(m_folder.Read(row.written).find("<svg"), std::string::npos);
        else
            EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");
    }
    EXPECT_FALSE(std::filesystem::exists(m_folder.File("diagram.png.png")));
    EXPECT_TRUE(m_ui.shown.empty());
}

TEST_F(DiagramPictureTest, APngHasTheAskedSizeAndShowsTheDiagram) {
    ASSERT_TRUE(Save(m_folder.File("diagram.png")));
    ASSERT_EQ(m_diagram.rects.size(), 1u);
    EXPECT_EQ(m_diagram.rects.front(), QRect(QPoint(0, 0), kSize));
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(m_folder.File("diagram.png")), "PNG"));
    ExpectShowsTheSample(image);
}

TEST_F(DiagramPictureTest, AnSvgIsAValidDrawingThatRendersBackToTheDiagram) {
    const std::string path = m_folder.File("diagram.svg");
    ASSERT_TRUE(Save(path));
    const QByteArray svg = QByteArray::fromStdString(m_folder.Read("diagram.svg"));

    QXmlStreamReader xml(svg);
    QStringList elements;
    QString viewBox;
    QString title;
    QString texts;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        elements << xml.name().toString();
        if (xml.name() == u"svg") viewBox = xml.attributes().value("viewBox").toString();
        if (xml.name() == u"title") title = xml.readElementText();
        if (xml.name() == u"text")
            texts += xml.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(elements.value(0), "svg");
    EXPECT_EQ(viewBox, "0 0 320 200");
    EXPECT_EQ(title, "wetter diagram");
    EXPECT_TRUE(texts.contains(kLabel)) << texts.toStdString();
    EXPECT_TRUE(elements.contains("polyline") || elements.contains("path") ||
                elements.contains("line"));

    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    QImage image(kSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    ExpectShowsTheSample(image);
}

TEST_F(DiagramPictureTest, AMissingFolderIsNamedWithTheSystemsReason) {
    for (const char* name : {"missing/diagram.png", "missing/diagram.svg"}) {
        SCOPED_TRACE(name);
        ExpectRefused(m_folder.File(name), ENOENT);
    }
    EXPECT_FALSE(std::filesystem::exists(m_folder.File("missing")));
}

TEST_F(DiagramPictureTest, AFolderWithoutWriteRightIsNamedAndKeepsNoFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write any folder";
    const std::string locked = m_folder.File("locked");
    std::filesystem::create_directory(locked);
    ::chmod(locked.c_str(), 0500);
    for (const char* name : {"/diagram.png", "/diagram.svg"}) {
        SCOPED_TRACE(name);
        ExpectRefused(locked + name, EACCES);
    }
    ::chmod(locked.c_str(), 0700);
    EXPECT_TRUE(std::filesystem::is_empty(locked)) << "no picture and no temporary file";
}

TEST_F(DiagramPictureTest, TheDialogOffersADiagramInTheFolderAndACancelSavesNothing) {
    m_ui.file.reset();
    EXPECT_FALSE(DiagramPicture::SaveWithDialog(m_folder.Path(), kSize, std::ref(m_diagram), m_ui,
                                                kProgram));
    EXPECT_TRUE(m_ui.shown.empty());
    EXPECT_TRUE(m_diagram.rects.empty());

    m_ui.file = m_folder.File("chosen.svg");
    EXPECT_TRUE(DiagramPicture::SaveWithDialog(m_folder.Path(), kSize, std::ref(m_diagram), m_ui,
                                               kProgram));
    EXPECT_TRUE(std::filesystem::exists(m_folder.File("chosen.svg")));
    EXPECT_TRUE(m_ui.shown.empty());
}

TEST_F(DiagramPictureTest, PrintingToAPdfWritesAPageAndAPrinterThatDoesNotStartIsReported) {
    DiagramPrinting printing(std::ref(m_diagram), nullptr, m_ui, kProgram);
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setOutputFileName(QString::fromStdString(m_folder.File("diagram.pdf")));
    ASSERT_TRUE(printing.Print(printer));
    EXPECT_EQ(m_folder.Read("diagram.pdf").substr(0, 5), "%PDF-");
    ASSERT_EQ(m_diagram.rects.size(), 1u);
    EXPECT_GT(m_diagram.rects.front().width(), m_diagram.rects.front().height()) << "landscape";
    EXPECT_TRUE(m_ui.shown.empty());

    QPrinter nowhere(QPrinter::ScreenResolution);
    nowhere.setOutputFormat(QPrinter::PdfFormat);
    nowhere.setOutputFileName(QString::fromStdString(m_folder.File("missing/diagram.pdf")));
    EXPECT_FALSE(printing.Print(nowhere));
    EXPECT_EQ(m_ui.Messages(), std::vector<std::string>{
                                   "The diagram could not be printed: the printer did not start."});
}

}  // namespace
