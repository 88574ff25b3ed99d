#include "gui/display/DiagramActions.h"

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QWidget>
#include <map>
#include <string>

#include "display/DiagramViewState.h"

DiagramActions::DiagramActions(QWidget& owner) {
    for (const DiagramCommandEntry& entry : DiagramCommandTable()) {
        auto* action = new QAction(entry.text, &owner);
        action->setCheckable(entry.checkable);
        if (*entry.shortcut != '\0') {
            action->setShortcut(QKeySequence(entry.shortcut));
            action->setToolTip(action->text().remove('&') + " (" +
                               action->shortcut().toString(QKeySequence::NativeText) + ")");
        }
        m_actions.resize(static_cast<std::size_t>(DiagramCommand::kCount));
        m_actions[static_cast<std::size_t>(entry.command)] = action;
    }
    // Theme icons where the desktop has them, the style's own otherwise.
    auto icon = [&](DiagramCommand command, const char* theme, QStyle::StandardPixmap fallback) {
        Action(command).setIcon(QIcon::fromTheme(theme, owner.style()->standardIcon(fallback)));
    };
    icon(DiagramCommand::kPeriod, "view-calendar", QStyle::SP_FileDialogDetailedView);
    icon(DiagramCommand::kWholeBack, "go-first", QStyle::SP_MediaSkipBackward);
    icon(DiagramCommand::kHalfBack, "go-previous", QStyle::SP_MediaSeekBackward);
    icon(DiagramCommand::kHalfForwards, "go-next", QStyle::SP_MediaSeekForward);
    icon(DiagramCommand::kWholeForwards, "go-last", QStyle::SP_MediaSkipForward);
    icon(DiagramCommand::kStartingTime, "go-home", QStyle::SP_BrowserReload);
    // The style has no printer picture; without a theme the button shows its text.
    Action(DiagramCommand::kPrint).setIcon(QIcon::fromTheme("document-print"));
    Action(DiagramCommand::kSavePicture).setIcon(QIcon::fromTheme("document-save-as"));
}

QAction& DiagramActions::Action(DiagramCommand command) const {
    return *m_actions[static_cast<std::size_t>(command)];
}

void DiagramActions::UpdateStates(const DiagramViewState& state) const {
    for (const DiagramCommandEntry& entry : DiagramCommandTable()) {
        const DiagramCommandState shown = CommandState(entry.command, state);
        QAction& action = Action(entry.command);
        action.setEnabled(shown.enabled);
        if (entry.checkable) action.setChecked(shown.checked);
    }
}

void DiagramActions::FillMenu(QMenu& menu, unsigned which) const {
    std::map<std::string, QMenu*> submenus;
    int group = -1;
    for (const DiagramCommandEntry& entry : DiagramCommandTable()) {
        if ((entry.menus & which) == 0) continue;
        if (group != -1 && entry.group != group) menu.addSeparator();
        group = entry.group;
        QMenu* target = &menu;
        if (*entry.submenu != '\0') {
            QMenu*& submenu = submenus[entry.submenu];
            if (submenu == nullptr) submenu = menu.addMenu(entry.submenu);
            target = submenu;
        }
        target->addAction(&Action(entry.command));
    }
}

void DiagramActions::FillToolBar(QToolBar& bar) const {
    for (const DiagramCommandEntry& entry : DiagramCommandTable())
        if ((entry.menus & kToolBar) != 0) bar.addAction(&Action(entry.command));
}
