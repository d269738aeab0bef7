#include "platform/ScriptRunner.h"

#include <QFileInfo>
#include <QProcess>

QString runScriptFile(const QString& path, const QStringList& params, int timeoutMs) {
    if (!QFileInfo(path).isFile()) return {};
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral("/bin/sh"), QStringList{path} + params);
    if (!process.waitForStarted(timeoutMs)) return {};
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return {};
    QString out = QString::fromUtf8(process.readAllStandardOutput());
    if (out.endsWith(u'\n')) out.chop(1);
    if (out.endsWith(u'\r')) out.chop(1);
    return out;
}
