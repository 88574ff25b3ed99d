#pragma once

// CWetterView is a station's diagram view.

#include <QPixmap>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/DocumentView.h"
#include "app/LayoutStore.h"
#include "display/CDiagramm.h"
#include "display/DiagramCommands.h"
#include "display/DiagramGeometry.h"
#include "display/DiagramHover.h"
#include "display/DiagramViewState.h"
#include "storage/ReaderView.h"

class CDlgDataList;
class CDlgWindRose;
class CEinlesen;
class CSensorDialog;
class CWetterDoc;
class DiagramActions;
class DiagramPrinting;
class QAction;
class QMenu;
class QPrinter;
class QProgressBar;
class QTimer;
class SensorWindowSet;

// The time-series diagram of a station's sensors: a period read from the data
// files, or the momentary values as they arrive. This widget paints and takes
// the mouse and keys; what they do is DiagramViewState's, the windows are
// SensorWindowSet's, the picture DiagramScene's.
class CWetterView final : public QWidget, public DocumentView, public ReaderView {
    Q_OBJECT
public:
    using Command = DiagramCommand;

    explicit CWetterView(CWetterDoc& document, QWidget* parent = nullptr);
    ~CWetterView() override;

    CWetterDoc& Document() const { return m_document; }

    // Takes the stored values of the view (and of its single-value windows).
    void ApplyLayout(const LayoutStore::ViewLayout& layout);
    // The view's values to store, on top of what `stored` holds.
    LayoutStore::ViewLayout Layout(const LayoutStore::ViewLayout& stored) const;

    // DocumentView.
    void ReloadData() override;  // Refresh
    void DropSensor(const std::string& identifier) override;
    void SensorsReplaced() override;
    void SensorChanged(const std::string& identifier, bool reload) override;
    void UpdateView() override;
    const CEinlesen* Reader() const override { return m_reader.get(); }
    bool ShowsMomentaryValues() const override { return m_state.Period().momentary; }

    // ReaderView.
    void OnReadProgress(int count) override;
    void OnReadFinished(bool keep) override;
    void OnNothingRead() override;

    QAction& Action(Command command) const;
    const DiagramActions& Actions() const { return *m_actions; }
    // Enabling and checking from the view's state.
    void UpdateCommandStates();
    QMenu& ContextMenu() const { return *m_contextMenu; }

    // The period dialog; true when accepted.
    bool ChoosePeriod();
    // Applies an accepted choice as "Get data" does.
    void ApplyPeriodChoice(const PeriodChoice& choice, const PeriodAcceptance& acceptance);
    void Navigate(DiagramPeriod::Step step);
    void RestoreStartingTime();
    // Reads the period again when new data arrived (types 1 and 3, automatic update on).
    void AutoRead(std::time_t lastDataTime);

    // The diagram on a printer page (or a PDF file); false with a message when it fails.
    bool Print(QPrinter& printer);
    // "Save picture...": PNG or SVG at the window's size; false with a message when it fails.
    bool SavePicture(const std::string& path);
    // The diagram as the screen shows it (`screen`) or as printed.
    void Render(QPainter& painter, const QRect& rect, bool screen);

    bool IsReady() const { return m_state.Ready(); }
    const DiagramViewState& State() const { return m_state; }
    const DiagramPeriod& Period() const { return m_state.Period(); }
    const DiagramZoom& Zoom() const { return m_state.Zoom(); }
    const std::vector<std::string>& SensorIdentifiers() const { return m_state.Identifiers(); }
    // In display order: the first has the left axis.
    std::vector<CSensorDialog*> SensorWindows() const;
    const std::vector<std::unique_ptr<CDlgWindRose>>& WindRoseWindows() const;
    // The last paint's mapping of pixels to data.
    const DiagramGeometry& Geometry() const { return m_geometry; }
    // "Show table": the table window, made when first asked for; null before.
    void ShowTable();
    CDlgDataList* Table() const { return m_table.get(); }
    bool ProgressShown() const { return m_progress != nullptr; }
    QString Title() const;
    // The hover lines shown at the mouse; empty when none.
    QStringList HoverLines() const;

    // Single-value window requests.
    void RemoveWindow(int key);
    void PromoteWindow(int key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ConnectActions();
    void Start(const DiagramReadRequest& request);
    void FinishReading(bool rebuild);
    void CreateWindows();
    void RefreshWindows();
    void SetTitle();
    void ShowProgress();
    void HideProgress();
    void ReadDiagramSettings();
    void ChooseColour(std::uint32_t& colour);
    void AskForPicture();
    void FillTable();
    void ZoomChanged(DiagramZoom::TitleChange change);
    // What the painter draws for each window, in display order; `copies` holds
    // the momentary values they point into.
    std::vector<DiagramCurve> Curves(const std::vector<CSensorDialog*>& windows,
                                     std::vector<std::vector<CDaten>>& copies) const;
    // The picture changed: painted afresh at the next paint.
    void Redraw();

    CWetterDoc& m_document;
    std::unique_ptr<CEinlesen> m_reader;
    DiagramViewState m_state;
    DiagramSettings m_diagramSettings;
    SensorWindowSet* m_windows;
    std::unique_ptr<CDlgDataList> m_table;
    bool m_connectingDocument = false;
    bool m_cursorInside = false;
    int m_cursorX = 0;
    // The mouse over the plot, for the hover values; -1 when it is elsewhere.
    int m_hoverX = -1;
    DiagramGeometry m_geometry;
    DiagramHover m_hover;
    // The diagram as last painted; the cursor and the hover values go on top.
    QPixmap m_picture;
    bool m_pictureValid = false;
    QProgressBar* m_progress = nullptr;
    QTimer* m_updateTimer;
    std::unique_ptr<DiagramActions> m_actions;
    std::unique_ptr<DiagramPrinting> m_printing;
    QMenu* m_contextMenu;
};
