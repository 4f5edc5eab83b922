// Command ids of the application shell and the texts its menus and toolbars show:
// the menu text, the fly-by prompt of the status bar and the tool tip of each
// command a toolbar button or a menu item of the main frame carries.
#pragma once

#include "platform/Types.h"

#include <vector>

// File commands.
constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_CLOSE = 57602;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 57604;
constexpr UINT ID_FILE_SEND_MAIL = 57612;
constexpr UINT ID_FILE_MRU_FILE1 = 57616;  // the recent files are 57616 .. 57619
constexpr UINT ID_FILE_IMPORT = 5136;
constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_APP_EXIT = 57665;
constexpr UINT ID_HELP_FINDER = 57667;
constexpr UINT ID_CONTEXT_HELP = 57669;  // Shift+F1
constexpr UINT ID_HELP = 57670;          // F1
constexpr UINT ID_TIP_OF_THE_DAY = 4001;
constexpr UINT ID_HELP_TIPOFTHEDAY = 5153;
constexpr UINT ID_CUSTOMIZE = 5124;

// Bar toggles of the main frame.
constexpr UINT ID_VIEW_STATUS_BAR = 59393;
constexpr UINT ID_SHOW_TOOLBARS = 5154;
constexpr UINT ID_HIDE_TOOLBARS = 5155;

// Status bar panes.
constexpr UINT ID_INDICATOR_CAPS = 59137;
constexpr UINT ID_INDICATOR_NUM = 59138;
constexpr UINT ID_INDICATOR_SCRL = 59139;
constexpr UINT ID_INDICATOR_DATE = 5016;
constexpr UINT ID_INDICATOR_TIME = 5058;

// The number of entries of the recent-file list.
constexpr int kRecentFileCount = 4;

struct CommandText {
    UINT id;
    const char* menu;    // menu text with its mnemonic; empty when no menu carries it
    const char* prompt;  // status-bar prompt
    const char* tip;     // tool tip
};

// The texts of id; null for an id the program does not name.
const CommandText* commandText(UINT id);
// Every row of the text table, in its order.
const std::vector<CommandText>& commandTexts();
