#pragma once
// A profile: named entries grouped under application names, kept in a readable text INI file
// ("[application]" lines, then "key=value" lines). Integers are stored in decimal, texts as their
// characters. Every change is on disk when the call returns (unless changes are held, below), saved as
// every file that replaces another is (SafeFile.h), so a change that cannot be written leaves the file
// as it was. A name that is no regular file (a pipe, a device ...) is never written.
#include <string>
#include <vector>

#include "platform/core/IString.h"

class IProfile {
public:
    // Opens the profile kept in the file of that name. A missing file is an empty profile; the file
    // is created by the first change. Raises IException when the file exists but cannot be read.
    explicit IProfile(const IString& fileName);

    IProfile& setDefaultApplicationName(const IString& name);
    const IString& defaultApplicationName() const { return defaultApplication_; }
    const IString& name() const { return fileName_; }

    // The application name below is the default one when it is null. Raises IException when the
    // profile is closed, no application name is known, the key is missing or (for integers) the
    // entry is not a decimal number of at most 32 bits.
    long integerWithKey(const char* key, const char* applicationName = nullptr) const;
    IString elementWithKey(const char* key, const char* applicationName = nullptr) const;
    bool containsKeyName(const char* key, const char* applicationName = nullptr) const;

    // Raise IException when the profile is closed, no application name is known, the key or the
    // value cannot be kept in a line of the file, or the file cannot be written.
    IProfile& addOrReplaceElementWithKey(const char* key, long value, const char* applicationName = nullptr);
    IProfile& addOrReplaceElementWithKey(const char* key, const IString& value,
                                         const char* applicationName = nullptr);

    // From now on changes stay in memory until writeHeldChanges: many entries written together cost one
    // write of the file, not one each (a slow disk makes each one slow).
    void holdChanges() { holding_ = true; }
    // Writes the changes held since holdChanges, if any, in one go, and writes later changes at once
    // again. Raises IException when the file cannot be written; the file then stays as it was.
    void writeHeldChanges();

    // Ends the use of the profile; later reads and writes raise IException. Held changes are dropped.
    void close() { open_ = false; }
    bool isOpen() const { return open_; }

private:
    // One line of the file: an entry, or a line kept as it was (comments, blank lines).
    struct Line {
        bool isEntry = false;
        std::string key;
        std::string value;  // the entry's value, or the whole line
    };
    struct Section {
        std::string name;
        bool hasHeader = true;  // false for the lines before the first "[...]" line
        std::vector<Line> lines;
    };

    std::string application(const char* applicationName) const;
    const Line* find(const char* key, const char* applicationName) const;
    void replace(const char* key, const std::string& value, const char* applicationName);
    void parse(const std::string& text);
    std::string render() const;
    void save() const;

    IString fileName_;
    IString defaultApplication_;
    std::vector<Section> sections_;
    bool open_ = true;
    bool holding_ = false;
    bool changesHeld_ = false;
};
