/*
 * Parses a line-based, tab-separated menu description into a QMenuBar, recording each item's
 * action under its numeric id. Lines end at newlines with a trailing carriage return dropped, and
 * fields are split at tabs and trimmed of spaces; empty lines and lines whose first field starts
 * with '#' are skipped. A "menu" line opens the menu that following separators and items join. Any
 * malformed line throws an IException naming its line number, with what was built before it left
 * in the bar.
 */
#include "platform/gui/MenuResource.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <string>
#include <vector>

#include "platform/core/IException.h"

namespace {

// Empty fields are dropped, so several tabs in a row act as one: "item\t\t5" gives two fields.
// Only spaces are trimmed, not tabs or other whitespace.
std::vector<std::string> fields(std::string_view line) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start <= line.size()) {
        std::size_t end = line.find('\t', start);
        if (end == std::string_view::npos) end = line.size();
        std::string_view field = line.substr(start, end - start);
        while (!field.empty() && (field.front() == ' ' || field.back() == ' ')) {
            if (field.front() == ' ')
                field.remove_prefix(1);
            else
                field.remove_suffix(1);
        }
        if (!field.empty()) result.emplace_back(field);
        start = end + 1;
    }
    return result;
}

// Line numbers count from 1 and include skipped and comment lines.
[[noreturn]] void fail(std::size_t lineNumber, const std::string& why) {
    throw IException("The menu of the resource library cannot be read: line " +
                         IString::fromInt(static_cast<long long>(lineNumber)) + ": " + IString(why) + ".",
                     "IInvalidRequest");
}

}  // namespace

void buildMenuBar(QMenuBar* bar, std::string_view text, std::map<unsigned long, QAction*>& items) {
    QMenu* menu = nullptr;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::vector<std::string> f = fields(line);
        // front() is safe: fields never returns an empty string.
        if (f.empty() || f[0].front() == '#') continue;
        const std::string& kind = f[0];
        if (kind == "menu") {
            if (f.size() != 2) fail(lineNumber, "a menu needs exactly one title");
            menu = bar->addMenu(QString::fromStdString(f[1]));
        } else if (kind == "separator") {
            if (!menu || f.size() != 1) fail(lineNumber, "a separator stands alone inside a menu");
            menu->addSeparator();
        } else if (kind == "item") {
            if (!menu) fail(lineNumber, "an item before the first menu");
            if (f.size() < 3 || f.size() > 4)
                fail(lineNumber, "an item needs an id, a text and may have a shortcut");
            std::size_t used = 0;
            unsigned long id = 0;
            try {
                // The whole field must be digits: "12a" leaves used at 2 of 3 and fails; a value
                // too large for stoul throws and fails the same way.
                id = std::stoul(f[1], &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != f[1].size() || id == 0 || id > 0xFFFF)
                fail(lineNumber, "the id is not a number from 1 to 65535");
            // The check covers ids already in `items` before the call as well.
            if (items.count(id)) fail(lineNumber, "the id " + f[1] + " is used twice");
            QAction* action = menu->addAction(QString::fromStdString(f[2]));
            if (f.size() == 4) {
                const QKeySequence keys = QKeySequence::fromString(QString::fromStdString(f[3]));
                // A shortcut that does not parse gives an empty sequence or an unknown key, and is
                // refused.
                if (keys.isEmpty() || keys[0].key() == Qt::Key_unknown)
                    fail(lineNumber, "unknown shortcut " + f[3]);
                action->setShortcut(keys);
            }
            items[id] = action;
        } else {
            fail(lineNumber, "unknown entry " + kind);
        }
    }
}
