#pragma once

// DiagramViewState holds what a diagram view decides, apart from painting and input.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "app/LayoutStore.h"
#include "display/DiagramPeriod.h"
#include "display/DiagramZoom.h"

// What the view's reader is to read.
struct DiagramReadRequest {
    std::time_t start = 0, end = 0;
    unsigned periodSeconds = 0;
    int dataMode = 0;
    std::vector<std::string> identifiers;
    std::time_t newestRecordTime = 0;
    // Keep the series and read them again (navigation, automatic update).
    bool keep = false;
    // A read the user asked for covers the view with its progress; an
    // automatic update keeps showing the last read until it completes.
    bool showProgress = true;
};

// One single-value window of the view: its number and its sensor.
struct DiagramWindowSlot {
    int key = 0;
    std::string identifier;
    bool operator==(const DiagramWindowSlot&) const = default;
};

// A diagram view's state: its sensors, period and mode, whether a read runs,
// the zoom, the single-value windows' order (the first has the left axis, the
// second the right one) and the display switches. Every command returns what
// the view is to do; the view reads, paints and shows windows.
class DiagramViewState {
public:
    // ---- Layout -----------------------------------------------------------
    // The stored values of a view; the windows are made by the caller (at once
    // in momentary mode, after the first read otherwise).
    void Restore(const LayoutStore::ViewLayout& layout);
    // The view's values on top of `layout`; the single-value windows' entries
    // are the caller's.
    void Store(LayoutStore::ViewLayout& layout) const;

    // ---- Period and reading -----------------------------------------------
    // An accepted period dialog. Momentary mode reads nothing: the caller makes
    // the windows at once.
    std::optional<DiagramReadRequest> ApplyPeriodChoice(const PeriodChoice& choice,
                                                        const PeriodAcceptance& acceptance,
                                                        std::time_t lastStored);
    std::optional<DiagramReadRequest> Navigate(DiagramPeriod::Step step, std::time_t lastStored);
    std::optional<DiagramReadRequest> RestoreStartingTime(std::time_t lastStored);

    // "Refresh": what the view does after the station was set up again or at start.
    struct Refresh {
        enum class Kind {
            kNothing,
            kRebuildWindows,  // momentary mode
            kRead,
            kFailure,  // "Reading failure !"
        };
        Kind kind = Kind::kNothing;
        std::optional<DiagramReadRequest> read;
    };
    Refresh Reload(std::time_t now, std::time_t lastStored);

    // An automatic update when the data files got newer records than the last read.
    std::optional<DiagramReadRequest> AutoRead(std::time_t now, std::time_t lastStored);
    // A sensor's definition changed: a shown sensor is read again when asked to.
    Refresh SensorChanged(const std::string& identifier, bool reload, std::time_t now,
                          std::time_t lastStored);

    // The read asked for is done. True: the windows are made anew (a new
    // choice); false: they only refresh. A zoom stays after an automatic update
    // while it lies inside the period read.
    bool ReadFinished(bool keep);
    // The read found nothing ("No data exist!").
    void NothingRead();

    // ---- Single-value windows ---------------------------------------------
    // A new window for `identifier`; its key.
    int AddWindow(const std::string& identifier);
    // Before the windows are made anew.
    void ClearWindows();
    // A closed window: its sensor leaves the view. False when unknown.
    bool RemoveWindow(int key);
    // An activated window goes first and gets the left axis. False when nothing moved.
    bool PromoteWindow(int key);
    // A deleted sensor: its window's key, when it had one.
    std::optional<int> DropSensor(const std::string& identifier);
    const std::vector<DiagramWindowSlot>& Windows() const { return m_windows; }
    // The identifier whose axis is drawn on the left; empty without windows.
    std::string LeftAxisIdentifier() const;
    bool Shows(const std::string& identifier) const;

    // ---- State ------------------------------------------------------------
    const DiagramPeriod& Period() const { return m_period; }
    const std::vector<std::string>& Identifiers() const { return m_identifiers; }
    bool Ready() const { return m_ready; }
    std::time_t LastReadTime() const { return m_lastReadTime; }
    DiagramZoom& Zoom() { return m_zoom; }
    const DiagramZoom& Zoom() const { return m_zoom; }
    // The title of the view's frame.
    std::string Title() const { return m_zoom.Decorate(m_period.Title()); }

    void ToggleAutoUpdate() { m_period.autoUpdate = !m_period.autoUpdate; }

    std::uint32_t background = 0xFFFFFF;
    std::uint32_t grid = 0;
    bool fullSize = false;
    bool unityScale = true;
    bool showSingleValues = false;

private:
    DiagramReadRequest StartRead(bool keep, std::time_t lastStored);

    DiagramPeriod m_period;
    DiagramZoom m_zoom;
    std::vector<std::string> m_identifiers;
    std::vector<DiagramWindowSlot> m_windows;
    int m_windowCounter = 1;
    bool m_ready = true;
    bool m_autoReading = false;
    std::time_t m_lastReadTime = 0;
};
