#include "gui/display/SensorWindowSet.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <optional>

#include "app/CWetterDoc.h"
#include "display/DiagramViewState.h"
#include "display/SensorWindowModel.h"
#include "display/WindowPlacement.h"
#include "gui/display/CDlgWindRose.h"
#include "gui/display/CSensorDialog.h"
#include "gui/ui/ViewPlacement.h"
#include "storage/CAktuell.h"
#include "storage/CEinlesen.h"
#include "storage/CListGraph.h"

const CAktuell* FindCurrentValue(const CWetterDoc& document, const std::string& identifier) {
    for (const auto& current : document.Sensors().CurrentValues())
        if (current->m_identifier == identifier) return current.get();
    return nullptr;
}

SensorWindowSet::SensorWindowSet(CWetterDoc& document, QWidget& view)
    : QObject(&view), m_document(document), m_view(view) {}

SensorWindowSet::~SensorWindowSet() = default;

void SensorWindowSet::SetStored(std::vector<LayoutStore::SensorWindowLayout> entries) {
    m_stored = std::move(entries);
}

void SensorWindowSet::Create(DiagramViewState& state, const CEinlesen& reader, bool connecting,
                             bool cursor) {
    Close(state);
    QWidget* main = m_view.window();
    std::vector<std::pair<CSensorDialog*, std::optional<std::string>>> made;
    const std::vector<std::string> identifiers = state.Identifiers();
    for (const std::string& identifier : identifiers) {
        const CSensoren* sensor = m_document.Sensors().FindSensor(identifier);
        if (sensor == nullptr) continue;
        if (sensor->m_windRose.enabled) {
            auto rose =
                std::make_unique<CDlgWindRose>(sensor->m_windRose, m_document.Sensors(), main);
            connect(rose.get(), &CDlgWindRose::Closed, this, [this](CDlgWindRose* closed) {
                auto found = std::find_if(m_windRoses.begin(), m_windRoses.end(),
                                          [closed](const auto& w) { return w.get() == closed; });
                if (found == m_windRoses.end()) return;
                // Not inside the window's own close handling.
                found->release()->deleteLater();
                m_windRoses.erase(found);
            });
            m_windRoses.push_back(std::move(rose));
        }
        const int key = state.AddWindow(identifier);
        auto created = std::make_unique<CSensorDialog>(key, sensor, m_document.Context().ui, main);
        CSensorDialog& shown = *created;
        made.emplace_back(&shown,
                          shown.Model().ApplyStoredSettings(m_stored, !state.Period().momentary));
        connect(&shown, &CSensorDialog::CurveChanged, this, &SensorWindowSet::CurveChanged);
        connect(&shown, &CSensorDialog::Activated, this, &SensorWindowSet::Activated);
        connect(&shown, &CSensorDialog::Closed, this, [this](int closed) {
            // Not inside the window's own close handling.
            QTimer::singleShot(0, this, [this, closed] { emit Closed(closed); });
        });
        shown.SetOpacity(shown.Model().Opacity());
        m_windows.emplace(key, std::move(created));
    }
    // Placed once their texts are in: they decide the windows' heights.
    Refresh(state.Period(), reader, connecting, cursor);
    std::vector<CSensorDialog*> placed;
    for (auto& [window, placement] : made)
        if (placement && RestorePlacement(*window, *placement)) placed.push_back(window);
    for (auto& [window, placement] : made) {
        if (std::find(placed.begin(), placed.end(), window) == placed.end()) {
            PlaceNew(*window, placed);
            placed.push_back(window);
        }
        if (m_view.isVisible()) window->show();
    }
    // Over the view's top left corner, each a little further in.
    for (std::size_t i = 0; i < m_windRoses.size(); ++i) {
        m_windRoses[i]->move(m_view.mapToGlobal(QPoint(24, 24)) +
                             QPoint(30, 30) * static_cast<int>(i));
        if (m_view.isVisible()) m_windRoses[i]->show();
    }
}

void SensorWindowSet::Close(DiagramViewState& state) {
    if (!m_windows.empty()) {
        // The windows' own settings first; those of sensors not shown now stay
        // for when they are chosen again.
        std::vector<LayoutStore::SensorWindowLayout> entries = WindowEntries(state);
        for (const LayoutStore::SensorWindowLayout& stored : m_stored) {
            const bool shown = std::any_of(entries.begin(), entries.end(),
                                           [&stored](const auto& e) { return e.ke == stored.ke; });
            if (!shown) entries.push_back(stored);
        }
        m_stored = std::move(entries);
    }
    m_windows.clear();
    m_windRoses.clear();
    state.ClearWindows();
}

void SensorWindowSet::Refresh(const DiagramPeriod& period, const CEinlesen& reader, bool connecting,
                              bool cursor) {
    for (const auto& [key, window] : m_windows) {
        const std::string& identifier = window->Model().Label();
        window->UpdateDisplay(SourceFor(period, FindCurrentValue(m_document, identifier),
                                        reader.FindSeries(identifier), connecting, cursor));
    }
    for (const auto& rose : m_windRoses) rose->Update(period, m_document.Sensors());
}

void SensorWindowSet::Remove(int key) { m_windows.erase(key); }

void SensorWindowSet::ShowAll() {
    for (const auto& [key, window] : m_windows) window->show();
    for (const auto& rose : m_windRoses) rose->show();
}

void SensorWindowSet::AttachSensors(bool keepColours) {
    for (const auto& [key, window] : m_windows) {
        const std::uint32_t colour = window->Model().CurveColour();
        window->AttachSensor(m_document.Sensors().FindSensor(window->Model().Label()));
        if (keepColours) window->Model().SetCurveColour(colour);
    }
}

void SensorWindowSet::AttachSensor(const std::string& identifier) {
    const CSensoren* sensor = m_document.Sensors().FindSensor(identifier);
    for (const auto& [key, window] : m_windows)
        if (window->Model().Label() == identifier) window->AttachSensor(sensor);
}

std::vector<CSensorDialog*> SensorWindowSet::InOrder(const DiagramViewState& state) const {
    std::vector<CSensorDialog*> ordered;
    for (const DiagramWindowSlot& slot : state.Windows()) {
        auto found = m_windows.find(slot.key);
        if (found != m_windows.end()) ordered.push_back(found->second.get());
    }
    return ordered;
}

std::vector<LayoutStore::SensorWindowLayout> SensorWindowSet::WindowEntries(
    const DiagramViewState& state) const {
    std::vector<LayoutStore::SensorWindowLayout> entries;
    for (CSensorDialog* window : InOrder(state)) {
        LayoutStore::SensorWindowLayout entry = window->Model().StoredSettings();
        entry.placement = PlacementOf(*window);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<LayoutStore::SensorWindowLayout> SensorWindowSet::LayoutEntries(
    const DiagramViewState& state) const {
    // Entries of sensors no longer shown would pile up run after run.
    return EntriesOfShownSensors(m_windows.empty() ? m_stored : WindowEntries(state),
                                 state.Identifiers());
}

void SensorWindowSet::PlaceNew(CSensorDialog& window, const std::vector<CSensorDialog*>& placed) {
    window.adjustSize();
    auto toScreen = [](const QRect& rect) {
        return ScreenRect{rect.x(), rect.y(), rect.width(), rect.height()};
    };
    const QRect main = m_view.window()->frameGeometry();
    const QRect area = m_view.screen() != nullptr ? m_view.screen()->availableGeometry() : main;
    std::vector<ScreenRect> others;
    for (CSensorDialog* other : placed) others.push_back(toScreen(other->frameGeometry()));
    // Other diagrams' windows are in the way as well.
    for (QWidget* shown : QApplication::topLevelWidgets()) {
        auto* other = qobject_cast<CSensorDialog*>(shown);
        if (other == nullptr || other == &window || !other->isVisible()) continue;
        if (std::find(placed.begin(), placed.end(), other) == placed.end())
            others.push_back(toScreen(other->frameGeometry()));
    }
    const QSize size = window.frameGeometry().size();
    const ScreenPoint place =
        NewWindowPosition(toScreen(area), toScreen(main), others, {size.width(), size.height()});
    window.move(place.x, place.y);
}

std::vector<DataListWindow> SensorWindowSet::TableColumns(
    const DiagramViewState& state, const CEinlesen& reader,
    std::vector<std::vector<CDaten>>& copies) const {
    const std::vector<CSensorDialog*> windows = InOrder(state);
    // Momentary values are kept per sensor as a history; the table takes copies.
    copies.assign(windows.size(), {});
    std::vector<DataListWindow> columns;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const SensorWindowModel& model = windows[i]->Model();
        DataListWindow column{model.Name(), model.Unit(),
                              model.Sensor() != nullptr ? model.Sensor()->m_decimals : 0, nullptr};
        if (state.Period().momentary) {
            if (const CAktuell* current = FindCurrentValue(m_document, model.Label())) {
                copies[i].assign(current->m_history.begin(), current->m_history.end());
                column.series = &copies[i];
            }
        } else if (const CListGraph* series = reader.FindSeries(model.Label())) {
            column.series = &series->Points();
        }
        columns.push_back(std::move(column));
    }
    return columns;
}
