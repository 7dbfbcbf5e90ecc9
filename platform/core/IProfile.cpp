/*
 * Keeps an INI-style profile in memory as sections of lines; the constructor reads the file whole
 * and save writes it whole. parse keeps blank lines, comments and lines without '=' verbatim as
 * non-entry lines, so that render writes them back unchanged. Lines before the first header form a
 * headerless section that lookups never match. replace edits the first matching entry, or appends
 * to the first section of that name, and restores the previous sections when the write fails.
 * While holding_ is set, writes wait for writeHeldChanges. Every lookup and change passes through
 * application, which needs an open profile and a name.
 */
#include "platform/core/IProfile.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

#include "platform/core/IException.h"
#include "platform/core/SafeFile.h"

namespace {

constexpr const char* kClass = "IAccessError";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trimmed(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

// A decimal integer of at most 32 bits, blanks around it allowed; anything else is no number.
bool parseInt32(std::string_view s, long& out) {
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    bool negative = false;
    // "-7" sets negative and steps past the sign; "+7" only steps past it.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    const std::size_t digits = i;
    long long value = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        value = value * 10 + (s[i] - '0');
        // The bound is max+1 (2147483648), so "-2147483648" gets through the digit loop and the
        // range check below. Stopping early also keeps value from overflowing on a long run of
        // digits.
        if (value > static_cast<long long>(std::numeric_limits<std::int32_t>::max()) + 1) return false;
        ++i;
    }
    // No digit after the optional sign ("", "-", " + ") is no number.
    if (i == digits) return false;
    while (i < s.size() && isBlank(s[i])) ++i;
    // Anything after the trailing blanks, as in "12x" or "1 2", is refused.
    if (i != s.size()) return false;
    if (negative) value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<long>(value);
    return true;
}

bool holdsLineEnd(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }


}  // namespace

IProfile::IProfile(const IString& fileName) : fileName_(fileName) {
    namespace fs = std::filesystem;
    if (fileName.isEmpty()) throw IException("The profile has no file name.", kClass);
    std::error_code ec;
    const fs::path path(fileName.str());
    const auto status = fs::status(path, ec);
    // A file that does not exist yet is an empty profile.
    if (!fs::exists(status)) return;
    if (!fs::is_regular_file(status))
        throw IException("The profile " + fileName + " cannot be opened: it is not a file.", kClass);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) throw IException("The profile " + fileName + " cannot be read.", kClass);
    parse(text.str());
}

IProfile& IProfile::setDefaultApplicationName(const IString& name) {
    defaultApplication_ = name;
    return *this;
}

std::string IProfile::application(const char* applicationName) const {
    if (!open_) throw IException("The profile " + fileName_ + " is closed.", kClass);
    // A given name wins over the default.
    if (applicationName) return applicationName;
    if (defaultApplication_.isEmpty())
        throw IException("The profile " + fileName_ + " has no default application name.", kClass);
    return defaultApplication_.str();
}

const IProfile::Line* IProfile::find(const char* key, const char* applicationName) const {
    const std::string app = application(applicationName);
    // A null key is looked for as the empty key, which an entry line "=x" has.
    const std::string_view wanted(key ? key : "");
    for (const Section& section : sections_) {
        // Sections of one name may repeat: they are searched in file order and the first matching
        // entry wins.
        if (!section.hasHeader || section.name != app) continue;
        for (const Line& line : section.lines)
            if (line.isEntry && line.key == wanted) return &line;
    }
    return nullptr;
}

bool IProfile::containsKeyName(const char* key, const char* applicationName) const {
    return find(key, applicationName) != nullptr;
}

long IProfile::integerWithKey(const char* key, const char* applicationName) const {
    const Line* line = find(key, applicationName);
    if (!line) throw IException("The profile has no entry " + IString(key ? key : "") + ".", kClass);
    long value = 0;
    // The value is kept untrimmed, and parseInt32 allows blanks around it, so "count = 12 " gives
    // 12.
    if (!parseInt32(line->value, value))
        throw IException("The profile entry " + IString(key) + " holds no whole number.", kClass);
    return value;
}

IString IProfile::elementWithKey(const char* key, const char* applicationName) const {
    const Line* line = find(key, applicationName);
    if (!line) throw IException("The profile has no entry " + IString(key ? key : "") + ".", kClass);
    // The value as written after '=', leading blanks kept: "a = b" gives " b".
    return IString(line->value);
}

IProfile& IProfile::addOrReplaceElementWithKey(const char* key, long value, const char* applicationName) {
    // long may be wider than 32 bits; the check keeps every stored number one that integerWithKey
    // parses back.
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        throw IException("The value of " + IString(key ? key : "") + " does not fit in 32 bits.", kClass);
    replace(key, std::to_string(value), applicationName);
    return *this;
}

IProfile& IProfile::addOrReplaceElementWithKey(const char* key, const IString& value,
                                               const char* applicationName) {
    replace(key, value.str(), applicationName);
    return *this;
}

void IProfile::replace(const char* key, const std::string& value, const char* applicationName) {
    const std::string app = application(applicationName);
    const std::string_view k(key ? key : "");
    // What would not read back as the same entry cannot be stored in a line of the file.
    if (k.empty() || holdsLineEnd(k) || k.find('=') != std::string_view::npos || isBlank(k.front()) ||
        isBlank(k.back()) || k.front() == '[' || k.front() == ';' || k.front() == '#')
        throw IException("The key \"" + IString(k) + "\" cannot be stored in a profile.", kClass);
    if (holdsLineEnd(value))
        throw IException("The value of " + IString(k) + " holds a line end and cannot be stored.", kClass);
    // A ']' would end the header early, and outer blanks are trimmed on reading, so such a section
    // could not be found again.
    if (app.empty() || holdsLineEnd(app) || app.find(']') != std::string::npos || app != trimmed(app))
        throw IException("The application name \"" + IString(app) + "\" cannot be stored.", kClass);

    // The copy that a failed write restores.
    const auto before = sections_;
    Line* existing = nullptr;
    Section* first = nullptr;
    for (Section& section : sections_) {
        if (!section.hasHeader || section.name != app) continue;
        // New entries go into the first section of the name, even when a later one of that name
        // exists.
        if (!first) first = &section;
        for (Line& line : section.lines) {
            if (line.isEntry && line.key == k) {
                existing = &line;
                break;
            }
        }
        if (existing) break;
    }
    if (existing) {
        existing->value = value;
    } else {
        if (!first) {
            // A missing section is appended at the end of the file.
            sections_.push_back(Section{app, true, {}});
            first = &sections_.back();
        }
        first->lines.push_back(Line{true, std::string(k), value});
    }
    if (holding_) {
        // The change stays in memory only, to be written by writeHeldChanges.
        changesHeld_ = true;
        return;
    }
    try {
        save();
    } catch (...) {
        // Restoring makes memory match the file again.
        sections_ = before;
        throw;
    }
}

void IProfile::writeHeldChanges() {
    holding_ = false;
    // The flag is cleared before saving, so holding ends even when save throws.
    if (!std::exchange(changesHeld_, false)) return;
    if (!open_) throw IException("The profile " + fileName_ + " is closed.", kClass);
    save();
}

void IProfile::parse(const std::string& text) {
    // The headerless section collects the lines before the first header; it is dropped at the end
    // when it has none.
    sections_.push_back(Section{"", false, {}});
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string_view raw(text.data() + pos, end - pos);
        // A last line without '\n' ends at the text's end; text ending in '\n' adds no empty line.
        pos = end + 1;
        // CRLF line ends are read too; render writes '\n' only.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        const std::string t = trimmed(raw);
        if (!t.empty() && t.front() == '[' && t.back() == ']') {
            // The name is trimmed inside the brackets: "[ Main ]" is "Main".
            sections_.push_back(Section{trimmed(std::string_view(t).substr(1, t.size() - 2)), true, {}});
            continue;
        }
        const std::size_t eq = raw.find('=');
        // The key is trimmed, but the value keeps everything after the first '='.
        if (!t.empty() && t.front() != ';' && t.front() != '#' && eq != std::string_view::npos) {
            sections_.back().lines.push_back(
                Line{true, trimmed(raw.substr(0, eq)), std::string(raw.substr(eq + 1))});
        } else {
            sections_.back().lines.push_back(Line{false, "", std::string(raw)});
        }
    }
    if (sections_.front().lines.empty()) sections_.erase(sections_.begin());
}

std::string IProfile::render() const {
    std::string out;
    for (const Section& section : sections_) {
        if (section.hasHeader) out += "[" + section.name + "]\n";
        for (const Line& line : section.lines) {
            // Entries are written as "key=value" with no blanks added; non-entry lines are written
            // as read.
            if (line.isEntry) out += line.key + "=";
            out += line.value;
            out += '\n';
        }
    }
    return out;
}

void IProfile::save() const {
    SaveFailure failure;
    if (saveFileSafely(fileName_, render(), &failure)) return;
    // A target that is not a regular file gets a message of its own; any other failure carries
    // failure.reason.
    if (failure.cause == SaveFailure::notRegular)
        throw IException("The profile " + fileName_ + " is not written: it is not a regular file.", kClass);
    throw IException("The profile " + fileName_ + " cannot be written: " + failure.reason, kClass);
}
