#pragma once
// Runs a helper program of the test machine (pdfinfo, pdftotext, lpstat ...).
//
// Through fork and exec rather than QProcess: QProcess starts its child with a raw clone that shares the
// parent's memory until exec, unseen by the thread sanitizer, and the child's steps before exec then
// show up as races in the tests.
#include <sys/wait.h>
#include <unistd.h>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <string>
#include <vector>

// Its standard output; a program that cannot run or fails gives "".
inline QString runProgram(const QString& program, const QStringList& arguments) {
    std::vector<std::string> words{program.toStdString()};
    for (const QString& argument : arguments) words.push_back(argument.toStdString());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0) return {};
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(out[0]);
        ::close(out[1]);
        return {};
    }
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string output;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return QString::fromStdString(output);
}
