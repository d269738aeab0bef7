#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <functional>
#include <vector>

// The median time, in milliseconds, of `runs` runs of a step; the step gets
// the run's number, so a step can vary what it does from run to run.
inline double medianMs(int runs, const std::function<void(int run)>& step) {
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        timer.start();
        step(i);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The first run of a step (cold: nothing prepared, caches empty) and the
// median of the runs after it (warm), in milliseconds. `prepare`, when
// given, runs before each run and is not timed.
struct ColdAndWarm {
    double cold = 0.0;
    double warm = 0.0;
};

// Cold and warm from the times of the runs, in the order they ran.
inline ColdAndWarm coldAndWarmOf(std::vector<double> times) {
    ColdAndWarm result;
    result.cold = times.front();
    if (times.size() > 1) times.erase(times.begin());
    std::sort(times.begin(), times.end());
    result.warm = times[times.size() / 2];
    return result;
}

inline ColdAndWarm coldAndWarmMs(int runs, const std::function<void(int run)>& step,
                                 const std::function<void(int run)>& prepare = {}) {
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        if (prepare) prepare(i);
        timer.start();
        step(i);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return coldAndWarmOf(std::move(times));
}

// A memory field of /proc/self/status ("VmRSS:", "VmHWM:") in bytes; -1 when
// it cannot be read.
inline qint64 statusBytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

// Sets the peak resident memory (VmHWM) back to what is resident now, so
// the next peak read is the peak of what ran since; false when it cannot.
inline bool resetPeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// A new modification time for a page's file, `seconds` ahead of now: a page
// held as read before no longer stands for the file, and the next opening
// reads it. False when the time could not be set.
inline bool touchFile(const QString& path, int seconds) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime::currentDateTime().addSecs(seconds),
                            QFileDevice::FileModificationTime);
}
