#pragma once

// Runs the built slidelifter-cli (its path comes in as SLIDELIFTER_CLI), or another program,
// and keeps what it told.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace clirun {

struct Run {
    int status = -1; // -1: did not finish normally
    QStringList lines;
    QString errors;
};

// Runs a program with the arguments and keeps what it told.
inline Run runProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    Run run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitCode();
    run.lines = QString::fromUtf8(process.readAllStandardOutput())
                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

inline Run runCli(const QStringList& arguments) {
    return runProgram(QStringLiteral(SLIDELIFTER_CLI), arguments);
}

} // namespace clirun
