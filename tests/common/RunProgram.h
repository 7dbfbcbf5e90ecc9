#pragma once
// Runs a helper program of the test machine (pdfinfo, pdftotext, lpstat ...).
#include <QProcess>
#include <QString>
#include <QStringList>

// Its standard output; a program that cannot run or fails gives "".
inline QString runProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}
