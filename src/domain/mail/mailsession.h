#pragma once
// The dialogue of one sending with the mail servers — the POP3 log-on before it, the
// SMTP greeting, encryption and log-on, the envelope, the end of the data and the
// goodbye — as an explicit state machine over a reply reader. It is told what happened
// (connected, bytes received, encrypted, closed, the connection failed, its time is up)
// and acts through its host (connect, write, start TLS, drop the connection, set the
// timer, say a status, report a failure). It never waits: the mail client drives it
// from its socket's signals, and tests drive it with no socket at all. Qt Core and
// Network only.
#include "domain/mail/replyreader.h"

#include <QHostAddress>
#include <QList>
#include <QSslError>
#include <QString>
#include <QStringList>

namespace mail {

// The connection never leaves this computer (a loopback address): the only kind of
// connection over which a user name and password may go unencrypted.
bool onThisMachine(const QHostAddress& peer);

// Why a connection could not be secured, and what helps, in the words the user gets:
// "The connection to host could not be secured (TLS), so nothing was sent: reason."
// with advice that fits — for the certificate's faults (not trusted, made out for
// another name, expired, not valid yet, refused otherwise) or for what happened to the
// handshake. hostBox names the box that holds the host ("SMTP host", "POP host").
enum class TlsEnd {
    Refused,    // the handshake failed: certificate gives the certificate's faults, if any
    NoAnswer,   // the server did not finish it in time
    Closed,     // the server closed the connection during it
    NoSupport,  // this computer has no TLS
};
QString tlsFailure(const QString& host, const QString& hostBox, TlsEnd end, const QString& reason = {},
                   const QList<QSslError>& certificate = {});

// A sending's servers, log-on, envelope and time-outs.
struct SessionPlan {
    QString smtpHost;
    quint16 smtpPort = 25;
    bool popLogOn = false;
    QString popHost;
    quint16 popPort = 110;
    bool logOn = false;  // AUTH LOGIN
    QString userName, password;
    QString heloDomain;      // as sent after EHLO / HELO
    QString sender;          // as sent in MAIL FROM
    QStringList recipients;  // as sent in RCPT TO, in order
    bool eightBitBody = false;
    bool smtpUtf8 = false;  // an address's local part goes beyond ASCII (RFC 6531)
    int connectTimeout = 40, messageTimeout = 60, connectRetry = 4;  // seconds, tries
};

class SessionHost {
public:
    enum class Link { Closed, Opening, Open };
    virtual ~SessionHost() = default;
    virtual void connectTo(const QString& host, quint16 port) = 0;
    // Empty when written, else why not.
    virtual QString write(const QByteArray& bytes) = 0;
    // Begins TLS, the server's certificate to be verified for host, and drops what came
    // before; false when this computer has no TLS.
    virtual bool startTls(const QString& host) = 0;
    // Ends the connection (what was written goes out first when flush).
    virtual void drop(bool flush) = 0;
    virtual Link link() const = 0;
    virtual bool peerOnThisMachine() const = 0;
    // timeout() is due this many milliseconds from now (negative: none is due).
    virtual void setTimer(qint64 milliseconds) = 0;
    virtual void status(const QString& text) = 0;
    // The error is added to the errors gathered and they are reported (once a sending).
    virtual void fail(const QString& error) = 0;
};

class Session {
public:
    enum class State {
        Idle,  // no connection
        // The POP3 log-on before sending (its own connection).
        PopConnecting,
        PopGreeting,
        PopCapa,
        PopStls,
        PopTls,
        PopUser,
        PopPass,
        PopQuit,
        // SMTP.
        Connecting,
        Greeting,
        Ehlo,
        Helo,
        StartTls,
        Tls,
        AuthOffer,  // a log-on is asked for: waiting for the server to name AUTH LOGIN
        Auth,
        Ready,  // greeted and logged on; the connection waits for a message
        MailFrom,
        RcptTo,
        Data,
        Body,       // the client writes the message; bodyWritten() ends it
        EndOfData,  // the "." has gone: the server has the whole message
        Accepted,   // the server took the message
        Stopping,   // a failure is being reported
        Closing,    // QUIT has gone; waiting for the answer
    };
    enum class Stop {
        Ended,        // nothing was running, or its failure has been reported already
        Stopped,      // stopped before the server had the whole message: it was not sent
        Unconfirmed,  // the server had the whole message but had not yet said it took it
        Sent,         // the server had taken the message
    };

    explicit Session(SessionHost& host) : host_(host) {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // From Idle: the POP3 log-on when asked, then the SMTP connection up to Ready, and
    // with thenSend the envelope after it.
    void open(const SessionPlan& plan, bool thenSend);
    // From Ready: the envelope of the plan's message.
    void send(const SessionPlan& plan);
    // The message has been written (Body): the end of the data goes.
    void bodyWritten();
    // After Accepted: back to Ready, the connection kept.
    void keep();
    // The goodbye, from any state with a connection.
    void quit();
    // A failure met outside the dialogue (writing the message): reported, then the
    // goodbye.
    void fail(const QString& error);
    // The user gave up: the connection is dropped at once, without a goodbye, and
    // what became of the message is told. A sending stopped before it was taken ends
    // with the failure "Sending cancelled".
    Stop stop();

    // What happened.
    void connected();
    void received(const QByteArray& bytes);
    void encrypted();
    void closedByPeer();
    void linkFailed(const QString& reason, const QList<QSslError>& certificate = {});
    void timeout();

    State state() const { return state_; }
    // The server took this sending's message.
    bool delivered() const { return delivered_; }
    // What the server's last EHLO reply offered.
    bool eightBitMime() const { return offers_.eightBitMime; }
    bool isEncrypted() const { return encrypted_; }

private:
    enum class End {
        Goodbye,     // "Closing Connection...", QUIT when connected, then closed
        AfterError,  // "Closing Connection..." and closed, no QUIT
        Silent,      // closed before the failure is reported (a half-made TLS connection)
    };
    struct Offers {
        bool startTls = false;
        bool eightBitMime = false;
        bool smtpUtf8 = false;
        bool authLogin = false;
    };

    void handle(const Reply& r);
    void handlePop(const Reply& r);
    void handleSmtp(const Reply& r);
    // A status; false when the user's handler of it ended the dialogue meanwhile.
    bool say(const QString& text);
    bool put(const QString& line);
    bool putBytes(const QByteArray& bytes);
    void arm(qint64 milliseconds) { host_.setTimer(milliseconds); }

    void startConnecting(State to);
    void attempt();
    void startSmtp();
    void popLogOnWithoutTls();
    void sendPopUser();
    void popEnded(bool loggedOn);
    void sendEhlo();
    void greeted();
    void startAuth();
    void ready();
    void sendEnvelope();
    void sendRcpt();
    // loginFailedAfter: "Host Login Failed!" follows the report (a failure during the log-on).
    void failWith(const QString& error, End end, bool loginFailedAfter);
    void close(End end);
    void closed();

    bool inPop() const { return state_ >= State::PopConnecting && state_ <= State::PopQuit; }
    bool connecting() const { return state_ < State::Ready; }
    QString currentHost() const { return inPop() ? plan_.popHost : plan_.smtpHost; }
    quint16 currentPort() const { return inPop() ? plan_.popPort : plan_.smtpPort; }

    SessionHost& host_;
    SessionPlan plan_;
    State state_ = State::Idle;
    ReplyReader reader_;
    Offers offers_;
    int tries_ = 0;      // connection attempts made
    int rcpt_ = 0;       // recipients accepted
    int prompts_ = 0;    // AUTH LOGIN prompts answered
    quint64 epoch_ = 0;  // counts the times the dialogue was stopped
    bool thenSend_ = false;
    bool encrypted_ = false;
    bool delivered_ = false;
};

}  // namespace mail
