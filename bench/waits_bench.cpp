// How long a desk waits where something outside it does not answer: a write while another
// desk holds the write lock for good, a read of a file whose share has gone (the
// calendar's Refresh, a window's close), an echo nobody answers (the e-mail settings'
// host check) and a name server that never replies. The
// tests check what the desk is told; these are the waits, each bounded by design.
#include "domain/mail/mailchecks.h"
#include "domain/mail/modMXQuery.h"
#include "platform/database.h"
#include "platform/hotelfile.h"
#include "support/dbfixture.h"
#include "support/shares.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>

#include <memory>

namespace {

const QString kRead = QStringLiteral("Select Count(*) From Rooms");

// The echo to an address nobody answers for (TEST-NET-2).
void BM_PingUnanswered(benchmark::State& state) {
    for (auto _ : state) {
        QString address = QStringLiteral("198.51.100.1"), rtt, size;
        bool match = false;
        if (mailchecks::Ping(address, rtt, size, match)) state.SkipWithError("an answer from TEST-NET-2");
    }
}
BENCHMARK(BM_PingUnanswered)->Iterations(3)->Unit(benchmark::kMillisecond);

// A write while another handle of the file holds its write lock and never lets go: how
// long the desk waits before it gives up (the connection's busy wait, 5 s).
void BM_WriteGivesUpOnAHeldLock(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.mdb"));
    testsupport::makeDatabase(path);
    db::Connection desk = db::Connection::connect(path, QString::fromLatin1(hotelfile::Password));
    desk.scalar(kRead);
    // The other desk: a handle of its own (the layer shares one a file within a process).
    sqlite3* holder = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &holder, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_key(holder, hotelfile::Password, int(std::strlen(hotelfile::Password))) != SQLITE_OK ||
        sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        state.SkipWithError("the other desk cannot take the lock");
        for (auto _ : state) {}
        sqlite3_close(holder);
        return;
    }
    for (auto _ : state) {
        try {
            desk.execute(QStringLiteral("Update Hotels Set Name = 'Mine' Where HotelNo = 1"));
            state.SkipWithError("a write went through a held lock");
            break;
        } catch (const db::Error&) {}
    }
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
}
BENCHMARK(BM_WriteGivesUpOnAHeldLock)->Iterations(1)->Unit(benchmark::kMillisecond);

// The MX look-up at a name server on loopback that takes the question and never replies,
// with the reply time-out the tests give it (1 s; the program's is 5 s).
void BM_MXQuerySilentServer(benchmark::State& state) {
    QTemporaryDir dir;
    QUdpSocket silent;
    silent.bind(QHostAddress::LocalHost, 0);
    const QString conf = dir.filePath(QStringLiteral("resolv.conf"));
    QFile f(conf);
    if (!f.open(QIODevice::WriteOnly) || f.write("nameserver 127.0.0.1\ndomain hotel-example.com\n") < 0 || !f.flush()) {
        state.SkipWithError("cannot write resolv.conf");
        for (auto _ : state) {}
        return;
    }
    f.close();
    modMXQuery::setResolvConfPath(conf);
    modMXQuery::setServerPort(silent.localPort());
    modMXQuery::setReplyTimeout(1000);
    for (auto _ : state) {
        try {
            modMXQuery::MXQuery(QStringLiteral("hotel-example.com"));
            state.SkipWithError("an answer from a server that never replies");
            break;
        } catch (const modMXQuery::Error&) {}
    }
    modMXQuery::setResolvConfPath(QStringLiteral("/etc/resolv.conf"));
    modMXQuery::setServerPort(53);
    modMXQuery::setReplyTimeout(5000);
}
BENCHMARK(BM_MXQuerySilentServer)->Iterations(3)->Unit(benchmark::kMillisecond);

// A desk's handle of a file on sshfs when the share's connection ends: the next read,
// which finds it gone (readGivesUp_ms), and closing the handle (close_ms). Last: the
// share's server runs in a network of the process's own.
void BM_ShareGoneReadGivesUp(benchmark::State& state) {
    QTemporaryDir dir;
    SshShare share(dir.filePath(QStringLiteral("ssh")));
    const QString mount = dir.filePath(QStringLiteral("desk"));
    if (!share.ready() || share.mount(mount) < 0) {
        state.SkipWithError(("no share: " + share.why()).toStdString().c_str());
        for (auto _ : state) {}
        return;
    }
    testsupport::makeDatabase(QDir(share.serverFolder()).filePath(QStringLiteral("data.mdb")));
    const QString path = QDir(mount).filePath(QStringLiteral("data.mdb"));
    double readMs = 0, closeMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto c = std::make_unique<db::Connection>(db::Connection::connect(path, QString::fromLatin1(hotelfile::Password)));
        c->scalar(kRead);
        share.kill(0, path);
        state.ResumeTiming();
        QElapsedTimer took;
        took.start();
        // A window's next step opens its connection again, as the layer does at every use.
        bool gone = false;
        try {
            db::Connection::connect(path, QString::fromLatin1(hotelfile::Password)).scalar(kRead);
        } catch (const db::Unreachable&) {
            gone = true;
        }
        readMs += double(took.restart());
        c.reset();
        closeMs += double(took.elapsed());
        if (!gone) {
            state.SkipWithError("a read on a share that has gone worked");
            break;
        }
        state.PauseTiming();
        const bool back = share.mountAgain(0);
        state.ResumeTiming();
        if (!back) {
            state.SkipWithError(share.why().toStdString().c_str());
            break;
        }
    }
    state.counters["readGivesUp_ms"] = readMs / double(state.iterations());
    state.counters["close_ms"] = closeMs / double(state.iterations());
}
BENCHMARK(BM_ShareGoneReadGivesUp)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
