#include "platform/ScriptRunner.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>

QString runScriptFile(const QString& path, const QStringList& params, int timeoutMs) {
    if (!QFileInfo(path).isFile()) return {};
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    const QDeadlineTimer deadline(timeoutMs);
    process.start(QStringLiteral("/bin/sh"), QStringList{path} + params);
    if (!process.waitForStarted(int(deadline.remainingTime())) ||
        !process.waitForFinished(int(deadline.remainingTime()))) {
        process.kill();
        process.waitForFinished(50);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return {};
    QString out = QString::fromUtf8(process.readAllStandardOutput());
    if (out.endsWith(u'\n')) out.chop(1);
    if (out.endsWith(u'\r')) out.chop(1);
    return out;
}
