#include "display/DiagramViewState.h"

#include <algorithm>

void DiagramViewState::Restore(const LayoutStore::ViewLayout& layout) {
    background = static_cast<std::uint32_t>(layout.hgf);
    grid = static_cast<std::uint32_t>(layout.kof);
    m_period.Restore(layout);
    fullSize = layout.fg != 0;
    unityScale = layout.es != 0;
    m_identifiers = SplitSensorIdentifiers(layout.ke);
}

void DiagramViewState::Store(LayoutStore::ViewLayout& layout) const {
    layout.hgf = static_cast<int>(background);
    layout.kof = static_cast<int>(grid);
    m_period.Store(layout);
    layout.fg = fullSize ? 1 : 0;
    layout.es = unityScale ? 1 : 0;
    layout.ke = JoinSensorIdentifiers(m_identifiers);
}

DiagramReadRequest DiagramViewState::StartRead(bool keep, std::time_t lastStored) {
    m_ready = false;
    m_autoReading = false;
    m_lastReadTime = lastStored;
    return {m_period.start,
            m_period.end,
            m_period.periodSeconds,
            m_period.dataMode,
            m_identifiers,
            lastStored,
            keep,
            true};
}

std::optional<DiagramReadRequest> DiagramViewState::ApplyPeriodChoice(
    const PeriodChoice& choice, const PeriodAcceptance& acceptance, std::time_t lastStored) {
    m_identifiers = choice.checkedIdentifiers;
    m_zoom.SwitchOff();
    m_period.Apply(choice, acceptance);
    if (m_period.momentary) {
        m_ready = true;
        m_autoReading = false;
        return std::nullopt;
    }
    return StartRead(false, lastStored);
}

std::optional<DiagramReadRequest> DiagramViewState::Navigate(DiagramPeriod::Step step,
                                                             std::time_t lastStored) {
    if (!m_ready || !m_period.NavigationEnabled()) return std::nullopt;
    m_zoom.SwitchOff();
    m_period.Navigate(step);
    return StartRead(true, lastStored);
}

std::optional<DiagramReadRequest> DiagramViewState::RestoreStartingTime(std::time_t lastStored) {
    if (!m_ready || !m_period.StartingTimeEnabled()) return std::nullopt;
    m_zoom.SwitchOff();
    m_period.RestoreStartingTime();
    return StartRead(true, lastStored);
}

DiagramViewState::Refresh DiagramViewState::Reload(std::time_t now, std::time_t lastStored) {
    if (m_period.momentary) return {Refresh::Kind::kRebuildWindows, std::nullopt};
    if (m_period.periodType == 0) return {};
    if (!m_period.RecomputePeriod(now)) return {Refresh::Kind::kFailure, std::nullopt};
    if (m_identifiers.empty()) return {};
    return {Refresh::Kind::kRead, StartRead(false, lastStored)};
}

std::optional<DiagramReadRequest> DiagramViewState::AutoRead(std::time_t now,
                                                             std::time_t lastStored) {
    if (!m_ready || !m_period.MayAutoRead() || lastStored <= m_lastReadTime) return std::nullopt;
    if (!m_period.RecomputePeriod(now)) return std::nullopt;
    // Ready stays: the diagram keeps showing the last read until this one completes.
    m_lastReadTime = lastStored;
    m_autoReading = true;
    DiagramReadRequest request{m_period.start,
                               m_period.end,
                               m_period.periodSeconds,
                               m_period.dataMode,
                               m_identifiers,
                               lastStored,
                               true,
                               false};
    return request;
}

DiagramViewState::Refresh DiagramViewState::SensorChanged(const std::string& identifier,
                                                          bool reload, std::time_t now,
                                                          std::time_t lastStored) {
    if (!reload || !Shows(identifier)) return {};
    return Reload(now, lastStored);
}

bool DiagramViewState::ReadFinished(bool keep) {
    if (m_autoReading)
        m_zoom.KeepWithin(m_period.start, m_period.end);
    else
        m_zoom.SwitchOff();
    m_autoReading = false;
    m_ready = true;
    m_period.noData = false;
    return !keep;
}

void DiagramViewState::NothingRead() {
    m_zoom.SwitchOff();
    m_autoReading = false;
    m_ready = true;
    m_period.noData = true;
}

int DiagramViewState::AddWindow(const std::string& identifier) {
    const int key = m_windowCounter++;
    m_windows.push_back({key, identifier});
    return key;
}

void DiagramViewState::ClearWindows() {
    m_windows.clear();
    m_windowCounter = 1;
}

bool DiagramViewState::RemoveWindow(int key) {
    auto found = std::find_if(m_windows.begin(), m_windows.end(),
                              [key](const DiagramWindowSlot& slot) { return slot.key == key; });
    if (found == m_windows.end()) return false;
    auto named = std::find(m_identifiers.begin(), m_identifiers.end(), found->identifier);
    if (named != m_identifiers.end()) m_identifiers.erase(named);
    m_windows.erase(found);
    if (m_windows.empty()) m_windowCounter = 1;
    return true;
}

bool DiagramViewState::PromoteWindow(int key) {
    if (m_windows.size() < 2) return false;
    auto found = std::find_if(m_windows.begin(), m_windows.end(),
                              [key](const DiagramWindowSlot& slot) { return slot.key == key; });
    if (found == m_windows.end() || found == m_windows.begin()) return false;
    std::rotate(m_windows.begin(), found, found + 1);
    return true;
}

std::optional<int> DiagramViewState::DropSensor(const std::string& identifier) {
    std::optional<int> key;
    auto found = std::find_if(
        m_windows.begin(), m_windows.end(),
        [&identifier](const DiagramWindowSlot& slot) { return slot.identifier == identifier; });
    if (found != m_windows.end()) {
        key = found->key;
        RemoveWindow(found->key);
    }
    std::erase(m_identifiers, identifier);
    return key;
}

std::string DiagramViewState::LeftAxisIdentifier() const {
    return m_windows.empty() ? std::string() : m_windows.front().identifier;
}

bool DiagramViewState::Shows(const std::string& identifier) const {
    return std::find(m_identifiers.begin(), m_identifiers.end(), identifier) != m_identifiers.end();
}
