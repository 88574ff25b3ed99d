#pragma once

// SensorWindowSet holds a diagram view's single-value and wind-rose windows.

#include <QObject>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/LayoutStore.h"
#include "display/DataList.h"

class CAktuell;
class CDlgWindRose;
class CEinlesen;
class CSensorDialog;
class CWetterDoc;
class DiagramPeriod;
class DiagramViewState;
class QWidget;

// The document's current-value record of a sensor; null when it has none.
const CAktuell* FindCurrentValue(const CWetterDoc& document, const std::string& identifier);

// One single-value window per sensor the view shows, in the view state's
// order, and a wind-rose window for each sensor that has one. Windows made
// again (a new period, a new read) keep their colours, sliders and places.
class SensorWindowSet final : public QObject {
    Q_OBJECT
public:
    // `view` is the diagram: new windows are placed beside its main window.
    SensorWindowSet(CWetterDoc& document, QWidget& view);
    ~SensorWindowSet() override;

    // The stored entries of the last run ("Sensor1", "Sensor2"...).
    void SetStored(std::vector<LayoutStore::SensorWindowLayout> entries);
    // Closes the windows and makes one per identifier of `state` that names a sensor.
    void Create(DiagramViewState& state, const CEinlesen& reader, bool connecting, bool cursor);
    // Closes them all, remembering their settings.
    void Close(DiagramViewState& state);
    void Refresh(const DiagramPeriod& period, const CEinlesen& reader, bool connecting,
                 bool cursor);
    void Remove(int key);
    void ShowAll();
    // The sensors were loaded again or one was edited.
    void AttachSensors(bool keepColours);
    void AttachSensor(const std::string& identifier);

    // In the state's order: the first has the left axis.
    std::vector<CSensorDialog*> InOrder(const DiagramViewState& state) const;
    const std::vector<std::unique_ptr<CDlgWindRose>>& WindRoses() const { return m_windRoses; }
    // The entries to store: the windows' own, or before any was made those of
    // the last run; only of sensors the view shows.
    std::vector<LayoutStore::SensorWindowLayout> LayoutEntries(const DiagramViewState& state) const;
    // The table's columns in display order; `copies` holds the momentary values
    // they point into.
    std::vector<DataListWindow> TableColumns(const DiagramViewState& state, const CEinlesen& reader,
                                             std::vector<std::vector<CDaten>>& copies) const;

signals:
    void CurveChanged();
    void Activated(int key);
    void Closed(int key);

private:
    std::vector<LayoutStore::SensorWindowLayout> WindowEntries(const DiagramViewState& state) const;
    void PlaceNew(CSensorDialog& window, const std::vector<CSensorDialog*>& placed);

    CWetterDoc& m_document;
    QWidget& m_view;
    std::map<int, std::unique_ptr<CSensorDialog>> m_windows;
    std::vector<std::unique_ptr<CDlgWindRose>> m_windRoses;
    std::vector<LayoutStore::SensorWindowLayout> m_stored;
};
