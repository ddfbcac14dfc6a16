#pragma once

// Work done in a child process: limits a test sets there (the size a file may grow to, as on a
// full disk) do not outlive it.
#include <QByteArray>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// Runs `work` in a child process and returns the bytes it gave back.
inline QByteArray inChildProcess(const std::function<QByteArray()>& work) {
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const QByteArray result = work();
        (void)!::write(channel[1], result.constData(), size_t(result.size()));
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray result;
    char buffer[512];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, got);
    ::close(channel[0]);
    ::waitpid(child, nullptr, 0);
    return result;
}

// The id of a process that has ended (and is not likely to be given out again soon).
inline pid_t endedProcessId() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}
