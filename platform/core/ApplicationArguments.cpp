/*
 * Keeps the command line in one process-wide list guarded by one mutex. Until set runs, the list
 * holds only the path read from /proc/self/exe, which is empty when that link cannot be read. set
 * builds the new list outside the lock and swaps it in under it, putting an absolute path in place
 * of argument 0.
 */
#include "platform/core/ApplicationArguments.h"

#include <filesystem>
#include <mutex>
#include <vector>

namespace {

std::mutex& lock() {
    static std::mutex m;
    return m;
}

IString runningProgram() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? IString() : IString(exe.string());
}

std::vector<IString>& arguments() {
    // A function-local static, so argumentCount before any set already answers 1.
    static std::vector<IString> args{runningProgram()};
    return args;
}

}  // namespace

void ApplicationArguments::set(int argc, const char* const* argv) {
    std::vector<IString> args;
    for (int i = 0; i < argc && argv; ++i) args.emplace_back(argv[i]);
    // A program found through PATH is started with its bare name; a relative path would name another
    // file once the current directory changes.
    if (args.empty() || !args[0].includes('/')) {
        const IString exe = runningProgram();
        // With no arguments at all (argc 0 or argv null), argument 0 is still added, even when the
        // link gave the empty text.
        if (args.empty())
            args.push_back(exe);
        else if (!exe.isEmpty())
            args[0] = exe;
    } else {
        std::error_code ec;
        // On error the relative path stays. Otherwise "./bin/../prog", run from /home, becomes
        // "/home/./bin/../prog" and then "/home/prog" once normalised.
        const auto absolute = std::filesystem::absolute(args[0].str(), ec);
        if (!ec) args[0] = IString(absolute.lexically_normal().string());
    }
    std::lock_guard guard(lock());
    arguments() = std::move(args);
}

int ApplicationArguments::argumentCount() {
    std::lock_guard guard(lock());
    return static_cast<int>(arguments().size());
}

IString ApplicationArguments::argument(int n) {
    std::lock_guard guard(lock());
    const auto& args = arguments();
    // A negative or too-large n gives the empty text.
    return n >= 0 && static_cast<std::size_t>(n) < args.size() ? args[static_cast<std::size_t>(n)]
                                                               : IString();
}
