#pragma once
// Several desks on one database file, each a process of its own running the program's
// code. A desk is this test program started again with the environment variable
// QUORVEL_DESK naming a worker that a test file registered with DESK_WORKER. The test
// and its desks talk one line at a time through the desk's standard input and output,
// so that they meet at fixed points (a desk says "ready" and waits for "go") instead of
// guessing with sleeps.
//
//   DESK_WORKER(saveNotes) {            // runs in the desk process (support/desks.h)
//       ...open a window on desk.args[0]...
//       desk.tell("ready");
//       if (!desk.await()) return 1;     // the test's "go"
//       ...press OK...
//       return 0;
//   }
//
//   desks::DeskProcess a("saveNotes", dbPath, {"12"});   // in the test
//   ASSERT_TRUE(a.waitFor("ready")) << a.errors();
//   a.send("go");
//   EXPECT_EQ(a.finish(), 0);
//   EXPECT_TRUE(a.messages().contains("Booking saved successfully!"));
//
// This part needs no window: a worker of the domain's tests is a CHANNEL_WORKER, which
// has the channel alone; support/desks.h adds the desks of the windows' tests, whose
// prompts are answered and passed on to the test.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace desks {

// ---- In the desk process ------------------------------------------------------------

// What every worker has: its arguments and the line channel to the test. The database
// is set up as the tests' fixture sets it up (the file the test names, the fixed clock,
// en_GB, the test's registry files); program-wide settings of the layers above the
// platform (access level, currency) are the worker's to set.
class Channel {
public:
    QStringList args;

    // Tells the test a line.
    void tell(const QString& line);
    // Waits for the test to send this line; false when the test has gone away.
    bool await(const QString& line = QStringLiteral("go"));
    // The next line the test sends; a null string when the test has gone away.
    QString receive();
    // Passes a message the desk showed on to the test (DeskProcess::messages).
    void passOn(const QString& message);
};

// Registers a worker by name; run gets the desk's arguments and gives its exit code.
void registerWorker(const char* name, std::function<int(const QStringList& args)> run);

struct ChannelRegistration {
    ChannelRegistration(const char* name, int (*worker)(Channel&));
};

#define CHANNEL_WORKER(name)                                                                    \
    static int deskWorker_##name(desks::Channel& desk);                                         \
    static const desks::ChannelRegistration deskRegistration_##name(#name, &deskWorker_##name); \
    static int deskWorker_##name([[maybe_unused]] desks::Channel& desk)

// Called by main once the application object exists: when this process was started as a
// desk, runs its worker and gives the exit code; otherwise nothing.
std::optional<int> runIfDesk(int argc, char** argv);

// ---- In the test --------------------------------------------------------------------

class DeskProcess {
public:
    // Starts a desk on the database file dbPath (the test's folder is its parent's
    // parent, as the fixture lays it out).
    // environment: NAME=value pairs set for the desk besides the test's own (a platform
    // with other screens: QT_QPA_PLATFORM=offscreen:configfile=…).
    DeskProcess(const QString& worker, const QString& dbPath, const QStringList& args = {},
                const QStringList& environment = {});
    ~DeskProcess();  // a desk still running is killed
    DeskProcess(const DeskProcess&) = delete;
    DeskProcess& operator=(const DeskProcess&) = delete;

    // Reads what the desk says until it tells this line; false when it ends or the time
    // runs out first.
    bool waitFor(const QString& line, int timeoutMs = 15000);
    // The next line the desk tells (messages are collected on the way); empty when it
    // ends or the time runs out.
    QString next(int timeoutMs = 15000);
    void send(const QString& line = QStringLiteral("go"));
    // Waits for the desk to end; its exit code, or -1 when it crashed, was killed or did
    // not end in time.
    int finish(int timeoutMs = 15000);
    // Ends the desk at once, as a power cut or kill -9 would.
    void kill();
    bool running() const { return process_->state() != QProcess::NotRunning; }

    // The messages the desk showed, in order, and every line it told.
    QStringList messages() const { return messages_; }
    QStringList told() const { return told_; }
    // What the desk wrote to its error output (for failure reports).
    QString errors();

private:
    // One line of the channel; false when none came in time.
    bool readLine(QString& line, int timeoutMs);
    void take(const QString& raw);

    std::unique_ptr<QProcess> process_;
    QByteArray pending_;
    QStringList messages_;
    QStringList told_;
    QString errors_;
};

// Sends "go" to every desk, one right after another, so that they race.
void goAll(const std::vector<DeskProcess*>& desks);

}  // namespace desks
