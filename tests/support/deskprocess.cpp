#include "support/deskprocess.h"

#include "platform/appstate.h"
#include "platform/sysclock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QProcessEnvironment>

#include <cstdio>
#include <iostream>
#include <map>
#include <string>

namespace desks {

namespace {

const char* const kWorkerVariable = "QUORVEL_DESK";
const char* const kDatabaseVariable = "QUORVEL_DESK_DB";

// Lines of the channel: "tell <text>" and "message <text>", line breaks escaped.
QString escaped(const QString& s) {
    QString out = s;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    out.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return out;
}

QString unescaped(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('\\') && i + 1 < s.size()) {
            const QChar c = s[++i];
            out += c == QLatin1Char('n') ? QChar('\n') : c == QLatin1Char('r') ? QChar('\r') : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

void say(const char* kind, const QString& text) {
    const QByteArray line = QByteArray(kind) + ' ' + escaped(text).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

std::map<QString, std::function<int(const QStringList&)>>& workers() {
    static std::map<QString, std::function<int(const QStringList&)>> all;
    return all;
}

}  // namespace

// ---- In the desk process --------------------------------------------------------------

void Channel::tell(const QString& line) { say("tell", line); }

bool Channel::await(const QString& line) {
    std::string got;
    while (std::getline(std::cin, got))
        if (QString::fromUtf8(got.c_str()).trimmed() == line) return true;
    return false;
}

QString Channel::receive() {
    std::string got;
    if (!std::getline(std::cin, got)) return {};
    return QString::fromUtf8(got.c_str()).trimmed();
}

void Channel::passOn(const QString& message) { say("message", message); }

void registerWorker(const char* name, std::function<int(const QStringList& args)> run) {
    workers()[QString::fromLatin1(name)] = std::move(run);
}

ChannelRegistration::ChannelRegistration(const char* name, int (*worker)(Channel&)) {
    registerWorker(name, [worker](const QStringList& args) {
        Channel desk;
        desk.args = args;
        return worker(desk);
    });
}

std::optional<int> runIfDesk(int argc, char** argv) {
    const QString name = qEnvironmentVariable(kWorkerVariable);
    if (name.isEmpty()) return std::nullopt;
    const auto it = workers().find(name);
    if (it == workers().end()) {
        std::fprintf(stderr, "no desk worker named %s\n", qPrintable(name));
        return 2;
    }
    // The test's own set-up, without a test around it.
    const QString database = qEnvironmentVariable(kDatabaseVariable);
    const QString home = QFileInfo(database).absoluteDir().absoluteFilePath(QStringLiteral(".."));
    app::setInstallDir(QDir::cleanPath(home));
    app::DatabaseFilePath = database;
    sysclock::setFixed(QDateTime(QDate(2026, 12, 9), QTime(10, 0)));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    qputenv("QUORVEL_MACHINE_REG", QDir(home).filePath(QStringLiteral("machine.reg")).toUtf8());
    qputenv("QUORVEL_USER_REG", QDir(home).filePath(QStringLiteral("user.reg")).toUtf8());

    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    return it->second(args);
}

// ---- In the test ------------------------------------------------------------------------

DeskProcess::DeskProcess(const QString& worker, const QString& dbPath, const QStringList& args, const QStringList& environment)
    : process_(std::make_unique<QProcess>()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kWorkerVariable), worker);
    env.insert(QString::fromLatin1(kDatabaseVariable), dbPath);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString& pair : environment) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq > 0) env.insert(pair.left(eq), pair.mid(eq + 1));
    }
    process_->setProcessEnvironment(env);
    process_->setProgram(QCoreApplication::applicationFilePath());
    process_->setArguments(args);
    process_->start();
    process_->waitForStarted(15000);
}

DeskProcess::~DeskProcess() {
    if (process_->state() != QProcess::NotRunning) kill();
}

bool DeskProcess::readLine(QString& line, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const qsizetype end = pending_.indexOf('\n');
        if (end >= 0) {
            line = QString::fromUtf8(pending_.left(end));
            pending_.remove(0, end + 1);
            return true;
        }
        const qint64 left = timeoutMs - clock.elapsed();
        if (process_->state() == QProcess::NotRunning) {
            pending_ += process_->readAllStandardOutput();
            if (pending_.indexOf('\n') >= 0) continue;
            return false;
        }
        if (left <= 0) return false;
        process_->waitForReadyRead(int(std::min<qint64>(left, 200)));
        pending_ += process_->readAllStandardOutput();
    }
}

void DeskProcess::take(const QString& raw) {
    if (raw.startsWith(QLatin1String("message ")))
        messages_ << unescaped(raw.mid(8));
    else if (raw.startsWith(QLatin1String("tell ")))
        told_ << unescaped(raw.mid(5));
}

QString DeskProcess::next(int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    QString raw;
    while (readLine(raw, int(std::max<qint64>(0, timeoutMs - clock.elapsed())))) {
        take(raw);
        if (raw.startsWith(QLatin1String("tell "))) return told_.last();
    }
    return {};
}

bool DeskProcess::waitFor(const QString& line, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) return false;
        const QString got = next(int(left));
        if (got == line) return true;
        if (got.isEmpty() && (process_->state() == QProcess::NotRunning || clock.elapsed() >= timeoutMs)) return false;
    }
}

void DeskProcess::send(const QString& line) {
    process_->write((line + QLatin1Char('\n')).toUtf8());
    process_->waitForBytesWritten(5000);
}

int DeskProcess::finish(int timeoutMs) {
    const bool ended = process_->state() == QProcess::NotRunning || process_->waitForFinished(timeoutMs);
    QString raw;
    while (readLine(raw, 0)) take(raw);
    if (!ended) {
        kill();
        return -1;
    }
    return process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -1;
}

void DeskProcess::kill() {
    process_->kill();  // SIGKILL: no clean-up of any kind
    process_->waitForFinished(15000);
}

QString DeskProcess::errors() {
    errors_ += QString::fromLocal8Bit(process_->readAllStandardError());
    return errors_;
}

void goAll(const std::vector<DeskProcess*>& desks) {
    for (DeskProcess* d : desks) d->send();
}

}  // namespace desks
