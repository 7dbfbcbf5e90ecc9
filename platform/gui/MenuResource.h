#pragma once
// Platform side: a frame's menu bar from its text in the resource library (menus/<id>.menu).
//
// One entry per line, its fields separated by tabs (blank fields are skipped, so tabs may align them);
// "#" starts a comment line:
//   menu       <title>                            starts a drop-down menu
//   item       <command id> <text> [<shortcut>]   a command item of the current menu
//   separator                                     a line between items
// "&" marks a mnemonic; a shortcut is in Qt's portable text form ("Ctrl+N", "Del").
#include <map>
#include <string_view>

class QAction;
class QMenuBar;

// Adds the menus to the bar and records each item by its command id (1 to 65535, as a command event
// carries it). Raises IException naming the line when one cannot be read.
void buildMenuBar(QMenuBar* bar, std::string_view text, std::map<unsigned long, QAction*>& items);
