#include "gui/display/CWetterView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

#include "app/AppContext.h"
#include "app/CWetterDoc.h"
#include "display/CsvTools.h"
#include "display/DataList.h"
#include "display/DiagramHover.h"
#include "display/DiagramScene.h"
#include "display/SensorWindowModel.h"
#include "gui/display/CDarstellung.h"
#include "gui/display/CDlgDataList.h"
#include "gui/display/CDlgWindRose.h"
#include "gui/display/CSensorDialog.h"
#include "gui/display/DiagramActions.h"
#include "gui/display/DiagramPicture.h"
#include "gui/display/DiagramPrinting.h"
#include "gui/display/SensorWindowSet.h"
#include "gui/ui/ColourValue.h"
#include "gui/ui/QtCanvas.h"
#include "gui/ui/Text.h"
#include "platform/Clock.h"
#include "platform/Profile.h"
#include "platform/ProgramPaths.h"
#include "platform/Ui.h"
#include "storage/CAktuell.h"
#include "storage/CEinlesen.h"
#include "storage/CListGraph.h"

namespace {

constexpr int kProgressSteps = 366;
// Record bursts (a logger read-out) come as one repaint.
constexpr int kUpdateDelayMs = 200;
// Qt's wheel deltas come in eighths of a degree; a notch is 15 degrees.
constexpr double kWheelNotch = 120.0;

}  // namespace

CWetterView::CWetterView(CWetterDoc& document, QWidget* parent)
    : QWidget(parent),
      m_document(document),
      m_reader(std::make_unique<CEinlesen>(document.ReadingSources(), this)),
      m_windows(new SensorWindowSet(document, *this)),
      m_updateTimer(new QTimer(this)),
      m_actions(std::make_unique<DiagramActions>(*this)),
      m_printing(std::make_unique<DiagramPrinting>(
          [this](QPainter& painter, const QRect& rect) { Render(painter, rect, false); }, this,
          document.Context().ui, document.Context().paths.ProgramName())),
      m_contextMenu(new QMenu(this)) {
    m_document.AttachView(this);
    m_connectingDocument = m_document.Interpretation().start != 0;
    setMinimumSize(200, 120);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The wheel gives focus too, so Backspace steps out of a wheel zoom at once.
    setFocusPolicy(Qt::WheelFocus);
    // Hovering shows the values under the mouse.
    setMouseTracking(true);
    setWindowIcon(QApplication::windowIcon());
    m_updateTimer->setSingleShot(true);
    m_updateTimer->setInterval(kUpdateDelayMs);
    connect(m_updateTimer, &QTimer::timeout, this, [this] {
        if (m_state.Period().momentary) {
            RefreshWindows();
        } else if (m_state.Ready()) {
            AutoRead(m_document.LastStoredTime());
            RefreshWindows();
        }
        Redraw();
    });
    connect(m_windows, &SensorWindowSet::CurveChanged, this, &CWetterView::Redraw);
    connect(m_windows, &SensorWindowSet::Activated, this, &CWetterView::PromoteWindow);
    connect(m_windows, &SensorWindowSet::Closed, this, &CWetterView::RemoveWindow);
    ConnectActions();
    m_actions->FillMenu(*m_contextMenu, kContextMenu);
    UpdateCommandStates();
    ReadDiagramSettings();
}

CWetterView::~CWetterView() {
    // The reader posts to this view: it stops before the view goes.
    m_reader.reset();
    m_windows->Close(m_state);
    m_document.DetachView(this);
}

// ---- Commands ------------------------------------------------------------

void CWetterView::ConnectActions() {
    auto on = [this](Command command, auto handler) {
        connect(&Action(command), &QAction::triggered, this, handler);
    };
    on(Command::kPeriod, [this] { ChoosePeriod(); });
    on(Command::kWholeForwards, [this] { Navigate(DiagramPeriod::Step::kWholeForwards); });
    on(Command::kWholeBack, [this] { Navigate(DiagramPeriod::Step::kWholeBack); });
    on(Command::kHalfForwards, [this] { Navigate(DiagramPeriod::Step::kHalfForwards); });
    on(Command::kHalfBack, [this] { Navigate(DiagramPeriod::Step::kHalfBack); });
    on(Command::kStartingTime, [this] { RestoreStartingTime(); });
    on(Command::kAutoUpdate, [this] {
        m_state.ToggleAutoUpdate();
        UpdateCommandStates();
    });
    on(Command::kShowSingleValues, [this] {
        m_state.showSingleValues = !m_state.showSingleValues;
        if (!m_state.showSingleValues) {
            m_cursorInside = false;
            RefreshWindows();
        }
        UpdateCommandStates();
        Redraw();
    });
    on(Command::kFullSize, [this] {
        m_state.fullSize = !m_state.fullSize;
        UpdateCommandStates();
        Redraw();
    });
    on(Command::kUnityScale, [this] {
        m_state.unityScale = !m_state.unityScale;
        UpdateCommandStates();
        Redraw();
    });
    on(Command::kBackground, [this] { ChooseColour(m_state.background); });
    on(Command::kGrid, [this] { ChooseColour(m_state.grid); });
    on(Command::kShowTable, [this] { ShowTable(); });
    on(Command::kSavePicture, [this] { AskForPicture(); });
    on(Command::kPrint, [this] { m_printing->PrintWithDialog(); });
    on(Command::kPrintDirect, [this] { m_printing->PrintDirect(); });
    on(Command::kPrintPreview, [this] { m_printing->PrintPreview(); });
    AppContext& context = m_document.Context();
    for (auto [command, tool] : {std::pair{Command::kCsvConverter, CsvTool::kConverter},
                                 std::pair{Command::kCsvStatistics, CsvTool::kStatistics}}) {
        on(command, [this, tool, &context] {
            StartCsvTool(tool, m_document.DataFolder(), context.ui, context.launcher,
                         context.paths.ProgramName());
        });
    }
}

QAction& CWetterView::Action(Command command) const { return m_actions->Action(command); }

void CWetterView::UpdateCommandStates() { m_actions->UpdateStates(m_state); }

void CWetterView::ChooseColour(std::uint32_t& colour) {
    if (std::optional<std::uint32_t> chosen = m_document.Context().ui.ChooseColour(colour)) {
        colour = *chosen;
        Redraw();
    }
}

// ---- Layout --------------------------------------------------------------

void CWetterView::ApplyLayout(const LayoutStore::ViewLayout& layout) {
    m_state.Restore(layout);
    m_windows->SetStored(layout.sensorWindows);
    UpdateCommandStates();
    SetTitle();
    if (m_state.Period().momentary) CreateWindows();
    Redraw();
}

LayoutStore::ViewLayout CWetterView::Layout(const LayoutStore::ViewLayout& stored) const {
    LayoutStore::ViewLayout layout = stored;
    m_state.Store(layout);
    layout.sensorWindows = m_windows->LayoutEntries(m_state);
    return layout;
}

// ---- Period and reading --------------------------------------------------

bool CWetterView::ChoosePeriod() {
    AppContext& context = m_document.Context();
    CDarstellung dialog(m_state.Period(), m_document.Sensors(), m_state.Identifiers(),
                        m_document.PortOpen(), context.clock, context.ui,
                        context.paths.ProgramName(), this);
    if (dialog.exec() != QDialog::Accepted) return false;
    ApplyPeriodChoice(dialog.Choice(), dialog.Acceptance());
    return true;
}

void CWetterView::ApplyPeriodChoice(const PeriodChoice& choice,
                                    const PeriodAcceptance& acceptance) {
    m_windows->Close(m_state);
    const std::optional<DiagramReadRequest> read =
        m_state.ApplyPeriodChoice(choice, acceptance, m_document.LastStoredTime());
    SetTitle();
    if (read)
        Start(*read);
    else
        CreateWindows();
    UpdateCommandStates();
    Redraw();
}

void CWetterView::Navigate(DiagramPeriod::Step step) {
    if (const auto read = m_state.Navigate(step, m_document.LastStoredTime())) Start(*read);
    SetTitle();
    UpdateCommandStates();
}

void CWetterView::RestoreStartingTime() {
    if (const auto read = m_state.RestoreStartingTime(m_document.LastStoredTime())) Start(*read);
    SetTitle();
    UpdateCommandStates();
}

void CWetterView::ReloadData() {
    AppContext& context = m_document.Context();
    const DiagramViewState::Refresh refresh =
        m_state.Reload(context.clock.Now(), m_document.LastStoredTime());
    switch (refresh.kind) {
        case DiagramViewState::Refresh::Kind::kRebuildWindows:
            CreateWindows();
            SetTitle();
            Redraw();
            break;
        case DiagramViewState::Refresh::Kind::kFailure:
            context.ui.MessageBox("Reading failure !", context.paths.ProgramName(), MsgButtons::Ok,
                                  MsgIcon::Warning);
            break;
        case DiagramViewState::Refresh::Kind::kRead:
            Start(*refresh.read);
            break;
        case DiagramViewState::Refresh::Kind::kNothing:
            break;
    }
}

void CWetterView::AutoRead(std::time_t lastDataTime) {
    if (const auto read = m_state.AutoRead(m_document.Context().clock.Now(), lastDataTime))
        Start(*read);
}

void CWetterView::Start(const DiagramReadRequest& request) {
    ReadDiagramSettings();
    // A read still running is cancelled by the new one.
    m_reader->StartReading(m_document.DataFolder(), request.start, request.end,
                           request.periodSeconds, request.dataMode, request.identifiers,
                           request.newestRecordTime, request.keep);
    if (request.showProgress) ShowProgress();
    UpdateCommandStates();
}

void CWetterView::OnReadProgress(int count) {
    if (m_progress != nullptr) m_progress->setValue(std::clamp(count, 1, kProgressSteps));
}

void CWetterView::OnReadFinished(bool keep) { FinishReading(m_state.ReadFinished(keep)); }

void CWetterView::OnNothingRead() {
    m_state.NothingRead();
    HideProgress();
    // The title names the period asked for; the plot says there is nothing in it.
    SetTitle();
    RefreshWindows();
    UpdateCommandStates();
    Redraw();
}

void CWetterView::FinishReading(bool rebuild) {
    if (rebuild)
        CreateWindows();
    else
        RefreshWindows();
    // The multi display may show this diagram's last values.
    if (DocumentView* multi = m_document.MultiDisplay()) multi->UpdateView();
    HideProgress();
    SetTitle();
    UpdateCommandStates();
    Redraw();
}

void CWetterView::UpdateView() {
    if (!m_updateTimer->isActive()) m_updateTimer->start();
}

void CWetterView::ReadDiagramSettings() {
    m_diagramSettings =
        DiagramSettings::Read(m_document.Context().profile, m_document.StationFile());
}

void CWetterView::ShowProgress() {
    if (m_progress == nullptr) {
        m_progress = new QProgressBar(this);
        m_progress->setRange(1, kProgressSteps);
        m_progress->setFormat("Einlesen : %p%");
        m_progress->setAlignment(Qt::AlignCenter);
        m_progress->setStyleSheet(
            "QProgressBar { border: none; background: palette(window); font-size: 14pt; }"
            "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
            "stop:0 #000096, stop:1 #6464c8); }");
    }
    m_progress->setValue(1);
    m_progress->setGeometry(rect());
    m_progress->show();
}

void CWetterView::HideProgress() {
    delete m_progress;
    m_progress = nullptr;
}

QString CWetterView::Title() const { return FromBytes(m_state.Title()); }

void CWetterView::SetTitle() {
    setWindowTitle(Title());
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        frame->setWindowTitle(Title());
        frame->setWindowIcon(QApplication::windowIcon());
    }
}

void CWetterView::ZoomChanged(DiagramZoom::TitleChange change) {
    if (change != DiagramZoom::TitleChange::kNone) SetTitle();
    Redraw();
}

// ---- Single-value windows ------------------------------------------------

std::vector<CSensorDialog*> CWetterView::SensorWindows() const {
    return m_windows->InOrder(m_state);
}

const std::vector<std::unique_ptr<CDlgWindRose>>& CWetterView::WindRoseWindows() const {
    return m_windows->WindRoses();
}

void CWetterView::CreateWindows() {
    m_windows->Create(m_state, *m_reader, m_connectingDocument,
                      m_state.showSingleValues && m_cursorInside);
    // A shown table follows a new choice; within one it keeps its place.
    if (m_table != nullptr && m_table->isVisible()) FillTable();
}

void CWetterView::RefreshWindows() {
    m_windows->Refresh(m_state.Period(), *m_reader, m_connectingDocument,
                       m_state.showSingleValues && m_cursorInside);
}

void CWetterView::RemoveWindow(int key) {
    if (!m_state.RemoveWindow(key)) return;
    m_windows->Remove(key);
    Redraw();
}

void CWetterView::PromoteWindow(int key) {
    if (m_state.PromoteWindow(key)) Redraw();
}

void CWetterView::SensorsReplaced() {
    // A window whose sensor is gone shows no value until the next read rebuilds it.
    // The same settings loaded again keep the colour the user chose for the curve.
    m_windows->AttachSensors(true);
    Redraw();
}

void CWetterView::SensorChanged(const std::string& identifier, bool reload) {
    // The sensor was edited: its own colour now, not the one the curve had.
    m_windows->AttachSensor(identifier);
    AppContext& context = m_document.Context();
    const DiagramViewState::Refresh refresh =
        m_state.SensorChanged(identifier, reload, context.clock.Now(), m_document.LastStoredTime());
    if (refresh.kind != DiagramViewState::Refresh::Kind::kNothing) ReloadData();
    Redraw();
}

void CWetterView::DropSensor(const std::string& identifier) {
    if (const std::optional<int> key = m_state.DropSensor(identifier)) m_windows->Remove(*key);
    Redraw();
}

// ---- Painting ------------------------------------------------------------

void CWetterView::Redraw() {
    m_pictureValid = false;
    update();
}

std::vector<DiagramCurve> CWetterView::Curves(const std::vector<CSensorDialog*>& windows,
                                              std::vector<std::vector<CDaten>>& copies) const {
    // Momentary values are kept per sensor as a history; the painter walks copies.
    copies.assign(windows.size(), {});
    std::vector<DiagramCurve> curves;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        DiagramCurve curve;
        curve.window = &windows[i]->Model();
        const std::string& identifier = curve.window->Label();
        if (m_state.Period().momentary) {
            if (const CAktuell* current = FindCurrentValue(m_document, identifier))
                copies[i].assign(current->m_history.begin(), current->m_history.end());
            curve.points = copies[i];
        } else if (CListGraph* series = m_reader->FindSeries(identifier)) {
            curve.points = series->Points();
            curve.zoomPoints = &series->ZoomPoints();
        }
        curves.push_back(curve);
    }
    return curves;
}

void CWetterView::Render(QPainter& painter, const QRect& rect, bool screen) {
    painter.fillRect(rect, ToQColor(m_state.background));
    if (!m_state.Ready()) return;
    QtCanvas canvas(painter);
    const CanvasRect client{0, 0, rect.width(), rect.height()};
    const std::vector<CSensorDialog*> windows = SensorWindows();
    const bool momentary = m_state.Period().momentary;
    std::vector<std::vector<CDaten>> copies;
    std::vector<DiagramCurve> curves = Curves(windows, copies);
    DiagramSceneOptions options;
    options.gridColour = m_state.grid;
    options.backgroundColour = m_state.background;
    options.fullSize = m_state.fullSize;
    options.unityScale = m_state.unityScale;
    if (screen && !momentary) options.zoom = m_state.Zoom().Window();
    options.cursorX = m_cursorX;
    options.settings = m_diagramSettings;
    options.now = m_document.Context().clock.Now();
    if (m_state.Period().noData) {
        // Nothing was found in the period asked for: its empty axis and the reason.
        curves.clear();
        options.emptyPeriod = {m_state.Period().start, m_state.Period().end};
        options.message = "No data exist!";
    }
    const DiagramPaint painted = DiagramScene::Paint(canvas, client, options, curves);
    if (!screen) return;
    m_geometry = painted.geometry;
    if (m_state.showSingleValues && m_cursorInside)
        for (std::size_t i = 0; i < windows.size() && i < painted.cursorPoints.size(); ++i)
            windows[i]->ShowCursorValue(painted.cursorPoints[i], m_state.Period().dataMode);
}

void CWetterView::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    // Cursor mode sends the values under the cursor to the windows as it paints.
    const bool cursorMode = m_state.showSingleValues && m_cursorInside;
    if (!m_pictureValid || cursorMode || m_picture.size() != pixels) {
        if (m_picture.size() != pixels) m_picture = QPixmap(pixels);
        m_picture.setDevicePixelRatio(ratio);
        QPainter painter(&m_picture);
        Render(painter, rect(), true);
        m_pictureValid = true;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
    const QColor grid = ToQColor(m_state.grid);
    const DiagramZoom& zoom = m_state.Zoom();
    if (cursorMode) {
        painter.setPen(QPen(grid, 1));
        painter.drawLine(m_cursorX, 0, m_cursorX, height());
    } else if (zoom.Dragging()) {
        painter.setPen(QPen(grid, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        const CanvasPoint a = zoom.DragStart();
        const CanvasPoint b = zoom.DragEnd();
        painter.drawRect(QRect(QPoint(a.x, a.y), QPoint(b.x, b.y)).normalized());
    } else if (m_hoverX >= 0 && m_state.Ready() && m_geometry.valid) {
        std::vector<std::vector<CDaten>> copies;
        const std::vector<DiagramCurve> curves = Curves(SensorWindows(), copies);
        m_hover = FindHover(m_geometry, curves, m_hoverX, m_state.Zoom().Window().has_value(),
                            m_state.grid);
        QtCanvas canvas(painter);
        PaintHover(canvas, CanvasRect{0, 0, width(), height()}, m_geometry, m_hover, m_state.grid,
                   m_state.background);
    }
}

QStringList CWetterView::HoverLines() const {
    QStringList lines;
    if (m_hoverX < 0 || !m_hover.valid) return lines;
    for (const DiagramHoverLine& line : m_hover.lines) lines << FromBytes(line.text);
    return lines;
}

void CWetterView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_pictureValid = false;
    if (m_progress != nullptr) m_progress->setGeometry(rect());
}

void CWetterView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    SetTitle();
    m_windows->ShowAll();
}

// ---- Mouse and keys ------------------------------------------------------

void CWetterView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const QPoint point = event->position().toPoint();
    m_state.Zoom().ButtonDown({point.x(), point.y()});
    update();
}

void CWetterView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const CanvasRect& plot = m_geometry.plot;
    const bool overPlot = m_geometry.valid && point.x() >= plot.left && point.x() <= plot.right &&
                          point.y() >= plot.top && point.y() <= plot.bottom;
    m_hoverX = overPlot && !m_state.Period().noData ? point.x() : -1;
    if (m_state.showSingleValues) {
        m_cursorInside = rect().contains(point) && m_state.Ready();
        m_cursorX = point.x();
        update();
        return;
    }
    m_state.Zoom().MouseMove({point.x(), point.y()}, false);
    update();
}

void CWetterView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    const QPoint point = event->position().toPoint();
    DiagramZoom& zoom = m_state.Zoom();
    if (zoom.Dragging()) zoom.MouseMove({point.x(), point.y()}, m_state.showSingleValues);
    ZoomChanged(zoom.ButtonUp(m_geometry));
}

void CWetterView::wheelEvent(QWheelEvent* event) {
    if (m_state.Period().momentary || !m_state.Ready() || !m_geometry.valid) {
        event->ignore();
        return;
    }
    const double steps = event->angleDelta().y() / kWheelNotch;
    ZoomChanged(m_state.Zoom().Wheel(steps, event->position().toPoint().x(), m_geometry));
    event->accept();
}

void CWetterView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Backspace && m_state.Zoom().ZoomActive()) {
        ZoomChanged(m_state.Zoom().StepBack());
        return;
    }
    if (event->key() == Qt::Key_Escape && m_state.Zoom().ZoomActive()) {
        ZoomChanged(m_state.Zoom().SwitchOff());
        return;
    }
    QWidget::keyPressEvent(event);
}

void CWetterView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (m_cursorInside || m_hoverX >= 0) {
        m_cursorInside = false;
        m_hoverX = -1;
        update();
    }
}

void CWetterView::contextMenuEvent(QContextMenuEvent* event) {
    UpdateCommandStates();
    m_contextMenu->exec(event->globalPos());
}

// ---- Printing and pictures -------------------------------------------------

bool CWetterView::Print(QPrinter& printer) { return m_printing->Print(printer); }

bool CWetterView::SavePicture(const std::string& path) {
    AppContext& context = m_document.Context();
    return DiagramPicture::Save(
        path, size(), [this](QPainter& painter, const QRect& rect) { Render(painter, rect, true); },
        context.ui, context.paths.ProgramName());
}

void CWetterView::AskForPicture() {
    AppContext& context = m_document.Context();
    DiagramPicture::SaveWithDialog(
        m_document.DataFolder(), size(),
        [this](QPainter& painter, const QRect& rect) { Render(painter, rect, true); }, context.ui,
        context.paths.ProgramName());
}

// ---- Table -----------------------------------------------------------------

void CWetterView::ShowTable() {
    if (m_table == nullptr) {
        AppContext& context = m_document.Context();
        m_table = std::make_unique<CDlgDataList>(context.ui, context.paths.ProgramName(), window());
    }
    m_table->SetSaveFolder(m_document.DataFolder());
    FillTable();
    m_table->show();
    m_table->raise();
}

void CWetterView::FillTable() {
    std::vector<std::vector<CDaten>> copies;
    m_table->Fill(m_windows->TableColumns(m_state, *m_reader, copies));
}
