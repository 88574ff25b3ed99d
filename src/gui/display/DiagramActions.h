#pragma once

// DiagramActions are a diagram view's commands as Qt actions.

#include <vector>

#include "display/DiagramCommands.h"

class DiagramViewState;
class QAction;
class QMenu;
class QToolBar;
class QWidget;

// One action per command of the table, owned by the view; the view's context
// menu, the main window's Diagram menu and its tool bar are filled from it.
class DiagramActions {
public:
    explicit DiagramActions(QWidget& owner);

    QAction& Action(DiagramCommand command) const;
    // Enabled and checked from the view's state.
    void UpdateStates(const DiagramViewState& state) const;
    // The entries of `which` (DiagramMenus) in table order, groups set apart.
    void FillMenu(QMenu& menu, unsigned which) const;
    void FillToolBar(QToolBar& bar) const;

private:
    std::vector<QAction*> m_actions;
};
