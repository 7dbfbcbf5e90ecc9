/*
 * A process-wide Library, guarded by its mutex, holds at most one open resource bundle.
 * setUserResourceLibrary registers "<name>.rcc" from the program's directory under the root
 * "/<name>". It then reads the bundle's string table into a map and marks the library open.
 * closeUserResourceLibrary unregisters the bundle and resets every field. loadString and
 * loadResourceFile need an open library and otherwise throw IException with the class
 * "IAccessError".
 */
#include "platform/core/ResourceLibrary.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QResource>
#include <QString>

#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "platform/core/IException.h"

namespace {

struct Library {
    std::mutex lock;
    bool open = false;
    IString directory;
    QString root;  // resource root of the open library, e.g. ":/vavezo"
    QString file;  // the bundle it was registered from
    // Maps numeric ids from the string table to their texts.
    std::unordered_map<unsigned long, IString> strings;
};

Library& library() {
    static Library lib;
    return lib;
}

// Resolves the running executable through /proc; when that link cannot be read, it falls back to
// the current working directory.
std::filesystem::path programDirectory() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

// strings/strings.txt: "<id>\t<text>" per line, "#" starts a comment line, "\n" in a text is a line break.
void parseStrings(const QByteArray& data, std::unordered_map<unsigned long, IString>& into) {
    for (const QByteArray& raw : data.split('\n')) {
        QByteArray line = raw;
        // Drops a trailing carriage return, so files with CRLF line ends parse the same way.
        if (line.endsWith('\r')) line.chop(1);
        if (line.isEmpty() || line.startsWith('#')) continue;
        int tab = line.indexOf('\t');
        // Skips lines without a tab and lines whose id is empty.
        if (tab <= 0) continue;
        bool ok = false;
        unsigned long id = line.left(tab).toULong(&ok);
        // Lines whose id is not a number are skipped silently.
        if (!ok) continue;
        QByteArray text = line.mid(tab + 1);
        // Only the two characters backslash and n become a line break, so "a\nb" in the file
        // yields two lines.
        text.replace("\\n", "\n");
        // When an id appears twice, the later line wins.
        into[id] = IString(text.constData(), static_cast<std::size_t>(text.size()));
    }
}

}  // namespace

void setUserResourceLibrary(const IString& name) {
    Library& lib = library();
    std::lock_guard guard(lib.lock);
    const auto dir = programDirectory();
    // For example, the name "x" gives "<dir>/x.rcc" and the root "/x".
    const auto file = dir / (name.str() + ".rcc");
    const QString root = QStringLiteral("/") + QString::fromStdString(name.str());
    if (!std::filesystem::exists(file) ||
        !QResource::registerResource(QString::fromStdString(file.string()), root)) {
        throw IException("The resource library " + name + " cannot be opened: " + IString(file.string()) +
                             " is missing or damaged.",
                         "IAccessError");
    }
    QFile strings(":" + root + "/strings/strings.txt");
    if (!strings.open(QIODevice::ReadOnly)) {
        // Unregisters again, so a bundle without texts is left unregistered.
        QResource::unregisterResource(QString::fromStdString(file.string()), root);
        throw IException("The resource library " + name + " holds no texts.", "IAccessError");
    }
    // Cleared first, so texts from an earlier library never survive an open.
    lib.strings.clear();
    parseStrings(strings.readAll(), lib.strings);
    lib.root = ":" + root;
    lib.file = QString::fromStdString(file.string());
    lib.directory = IString(dir.string());
    lib.open = true;
}

void closeUserResourceLibrary() {
    Library& lib = library();
    std::lock_guard guard(lib.lock);
    if (!lib.open) return;
    // The root is kept with its leading ':', and mid(1) strips it to give back the "/name" root it
    // was registered with.
    QResource::unregisterResource(lib.file, lib.root.mid(1));
    lib.strings.clear();
    lib.root.clear();
    lib.file.clear();
    lib.directory = IString();
    lib.open = false;
}

IString userResourceLibraryDirectory() {
    Library& lib = library();
    std::lock_guard guard(lib.lock);
    return lib.directory;
}

IString loadString(unsigned long id) {
    Library& lib = library();
    std::lock_guard guard(lib.lock);
    if (!lib.open) throw IException("No resource library is open.", "IAccessError");
    auto it = lib.strings.find(id);
    if (it == lib.strings.end())
        throw IException("The resource library has no text with the id " + IString::fromInt(id) + ".",
                         "IAccessError");
    return it->second;
}

std::string loadResourceFile(const IString& path) {
    QString full;
    {
        Library& lib = library();
        std::lock_guard guard(lib.lock);
        if (!lib.open) throw IException("No resource library is open.", "IAccessError");
        full = lib.root + "/" + QString::fromStdString(path.str());
    }
    QFile f(full);
    if (!f.open(QIODevice::ReadOnly))
        throw IException("The resource library has no file " + path + ".", "IAccessError");
    QByteArray data = f.readAll();
    // The length is given explicitly, so bytes after an embedded zero are kept.
    return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}
