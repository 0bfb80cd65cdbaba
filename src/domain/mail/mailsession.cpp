/*
 * Runs one mail sending as a state machine: an optional POP3 log-on (greeting, CAPA, STLS, USER,
 * PASS, QUIT), then SMTP (greeting, EHLO or HELO, STARTTLS and a second EHLO, AUTH LOGIN, MAIL
 * FROM, one RCPT TO per recipient, DATA, the owner's body, "."). The owner drives it through open,
 * send, bodyWritten, keep, quit and stop, and host_ reports connected, received, encrypted,
 * closedByPeer, linkFailed and timeout back to it. host_ also does the writing, the single timer
 * (arm) and the status and failure reports. Because those reports may call back into the session,
 * epoch_ and state_ are compared afterwards, so a step that was overtaken does nothing more.
 */
#include "domain/mail/mailsession.h"

#include "domain/mail/mailcompose.h"

namespace mail {

namespace {

// Texts handed to host_.fail or host_.status; kErrTimeout and kErrClosed are used only outside the
// POP3 log-on, which ends without failing.
const QString kErrTimeout = QStringLiteral("Timeout occurred: The SMTP Host did not respond to the request");
const QString kErrClosed = QStringLiteral("The SMTP Host closed the connection");
const QString kErrCancelled = QStringLiteral("Sending cancelled");
const QString kErrPop3Host = QStringLiteral("Invalid or Missing POP3 Host Name");
const QString kLoginFailed = QStringLiteral("Host Login Failed!");
const QString kClosing = QStringLiteral("Closing Connection...");
const QString kNoSmtpUtf8 = QStringLiteral(
    "An e-mail address has letters beyond English ones before its \"@\", and the SMTP Host does not take such "
    "addresses (it offers no SMTPUTF8), so the message has not been sent. Please use an address written in English "
    "letters before the \"@\".");
const QString kSmtpBox = QStringLiteral("SMTP host");
const QString kPopBox = QStringLiteral("POP host");

// The AUTH LOGIN wait, and the wait for the server to name it (seconds).
constexpr qint64 kAuthWait = 5000;
// How long close waits for the reply to QUIT before timeout in Closing drops the link.
constexpr qint64 kGoodbyeWait = 2000;

// The replies that let a command go on ("ReplyReceived" of the rule).
bool isOk(const Reply& r) { return r.is("220") || r.is("221") || r.is("250") || r.is("251"); }

// EHLO not known or not wanted: HELO may follow (RFC 5321 3.2).
bool refusesEhlo(const Reply& r) { return r.is("500") || r.is("501") || r.is("502") || r.is("504") || r.is("550"); }

// Searches the whole raw reply for "auth" and "login" in any case and anywhere: "250-AUTH PLAIN
// LOGIN" and "250-AUTH=LOGIN" both count.
bool namesAuthLogin(const Reply& r) {
    const QString t = mailcompose::fromWire(r.raw);
    return t.contains(QLatin1String("auth"), Qt::CaseInsensitive) && t.contains(QLatin1String("login"), Qt::CaseInsensitive);
}

// The offer's name appears twice, once in parentheses and once in the request, and the remedy
// comes last, just before "(see Help)".
QString noEncryption(const QString& server, const QString& host, const QString& offer, const QString& remedy) {
    return server + QLatin1Char(' ') + host + QStringLiteral(" offered no encryption (") + offer +
           QStringLiteral(
               "), so the user name and password were not sent and the e-mail was not sent: without "
               "encryption anyone on the network could read them. Ask whoever looks after the mail server to "
               "offer ") +
           offer +
           QStringLiteral(
               "; if it already does, something on the network between this computer and the server removed "
               "the offer. ") +
           remedy + QStringLiteral(" (see Help).");
}

// Trims the text and ends it with a period unless it is empty or already has one: " handshake
// failed " gives "handshake failed.".
QString sentence(QString s) {
    s = s.trimmed();
    if (!s.isEmpty() && !s.endsWith(QLatin1Char('.'))) s += QLatin1Char('.');
    return s;
}

}  // namespace

bool onThisMachine(const QHostAddress& peer) {
    if (peer.isNull()) return false;
    bool v4 = false;
    const quint32 a = peer.toIPv4Address(&v4);
    if (v4) return (a >> 24) == 127;
    return peer == QHostAddress(QHostAddress::LocalHostIPv6);
}

// The message is the host, "could not be secured", one reason and then every piece of advice that
// applies, joined by blanks.
QString tlsFailure(const QString& host, const QString& hostBox, TlsEnd end, const QString& reason,
                   const QList<QSslError>& certificate) {
    QString why;
    QStringList advice;
    const QString later = QStringLiteral(
        "Try again later; if it keeps happening, ask whoever looks after the mail server to check its "
        "encryption.");
    switch (end) {
    case TlsEnd::NoAnswer:
        why = QStringLiteral("the server did not answer in time.");
        advice << later;
        break;
    case TlsEnd::Closed:
        why = QStringLiteral("the server closed the connection.");
        advice << later;
        break;
    case TlsEnd::NoSupport:
        why = QStringLiteral("this computer has no TLS support (Qt's OpenSSL plug-in or libssl is missing).");
        advice << QStringLiteral("Ask whoever looks after this computer to install them.");
        break;
    case TlsEnd::Refused:
        // With no certificate faults, the handshake's own error text is the reason.
        if (certificate.isEmpty()) {
            why = sentence(reason);
            advice << QStringLiteral(
                "This computer and the server could not agree on how to encrypt the connection (the TLS "
                "handshake failed). Ask whoever looks after the mail server to check that it offers TLS 1.2 or "
                "later; if it does, something on the network between them may be in the way.");
            break;
        }
        // Each fault's text goes into the reason, while the flags make each kind of advice appear
        // once, however many faults share it. The advice always comes in the order expired, not
        // yet valid, trust, name, other.
        bool expired = false, notYet = false, name = false, trust = false, other = false;
        QStringList faults;
        for (const QSslError& e : certificate) {
            faults << e.errorString();
            switch (e.error()) {
            case QSslError::CertificateExpired: expired = true; break;
            case QSslError::CertificateNotYetValid: notYet = true; break;
            case QSslError::HostNameMismatch: name = true; break;
            case QSslError::SelfSignedCertificate:
            case QSslError::SelfSignedCertificateInChain:
            case QSslError::UnableToGetIssuerCertificate:
            case QSslError::UnableToGetLocalIssuerCertificate:
            case QSslError::UnableToVerifyFirstCertificate:
            case QSslError::CertificateUntrusted:
            case QSslError::InvalidCaCertificate: trust = true; break;
            default: other = true; break;
            }
        }
        why = sentence(faults.join(QStringLiteral("; ")));
        if (expired)
            advice << QStringLiteral(
                "The server's certificate has expired, so adding it to this computer's trusted certificates "
                "would not help: whoever looks after the mail server must renew it.");
        if (notYet)
            advice << QStringLiteral(
                "The server's certificate is not valid yet: check this computer's date and time, or ask "
                "whoever looks after the mail server when the certificate begins.");
        // After the expired advice, the trust advice speaks of the renewed certificate.
        if (trust)
            advice << (expired ? QStringLiteral("If this is the hotel's own mail server, the renewed certificate must then be "
                                                "added to this computer's trusted certificates (see Help).")
                               : QStringLiteral("If this is the hotel's own mail server, its certificate must be added to this "
                                                "computer's trusted certificates (see Help)."));
        if (name)
            advice << QStringLiteral("The ") + hostBox +
                          QStringLiteral(" must be the name the certificate is made out for (see Help).");
        if (other) advice << QStringLiteral("Ask whoever looks after the mail server to check its certificate.");
        break;
    }
    return QStringLiteral("The connection to ") + host +
           QStringLiteral(" could not be secured (TLS), so nothing was sent: ") + why + QLatin1Char(' ') +
           advice.join(QLatin1Char(' '));
}

// ---------------------------------------------------------------------------
// What the owner asks for

void Session::open(const SessionPlan& plan, bool thenSend) {
    // thenSend_ makes ready() go straight on to sendEnvelope; without it the session waits in
    // Ready for send.
    plan_ = plan;
    thenSend_ = thenSend;
    delivered_ = false;
    if (!plan_.popLogOn) {
        startSmtp();
        return;
    }
    state_ = State::PopConnecting;
    // say is false when the status report moved the session on, for example through stop; then
    // nothing more is started.
    if (!say(QStringLiteral("Connecting to POP3 Server (") + plan_.popHost + QStringLiteral(")..."))) return;
    // The empty host is reported only after the status line. failWith's close then finds no link
    // and just goes Idle.
    if (plan_.popHost.isEmpty()) {
        failWith(kErrPop3Host, End::Goodbye, false);
        return;
    }
    startConnecting(State::PopConnecting);
}

// Works only from Ready, that is after keep or after an open without thenSend; in any other state
// the call is ignored.
void Session::send(const SessionPlan& plan) {
    if (state_ != State::Ready) return;
    plan_ = plan;
    delivered_ = false;
    sendEnvelope();
}

// The "." line ends DATA. The message wait covers the server's final reply, which moves EndOfData
// to Accepted.
void Session::bodyWritten() {
    if (state_ != State::Body) return;
    state_ = State::EndOfData;
    if (put(QStringLiteral("."))) arm(qint64(plan_.messageTimeout) * 1000);
}

// Lets a further send use the same connection; in any state but Accepted it does nothing.
void Session::keep() {
    if (state_ == State::Accepted) state_ = State::Ready;
}

void Session::quit() {
    if (state_ == State::Idle || state_ == State::Closing || state_ == State::Stopping) return;
    close(End::Goodbye);
}

// An owner failure during AUTH also ends with the "Host Login Failed!" status after closing.
void Session::fail(const QString& error) { failWith(error, End::Goodbye, state_ == State::Auth); }

// The outcome depends on the state. Idle, Ready and Stopping return Ended at once. Closing returns
// Sent if the last message was accepted, Accepted returns Sent, and EndOfData returns Unconfirmed,
// since the "." went out but no reply came. Every other state returns Stopped. Only Stopped and
// Unconfirmed are reported as cancelled.
Session::Stop Session::stop() {
    Stop outcome = Stop::Stopped;
    switch (state_) {
    case State::Idle:
    case State::Ready:
    case State::Stopping: return Stop::Ended;
    case State::Closing: outcome = delivered_ ? Stop::Sent : Stop::Ended; break;
    case State::Accepted: outcome = Stop::Sent; break;
    case State::EndOfData: outcome = Stop::Unconfirmed; break;
    default: break;
    }
    // Raising epoch_ makes any say or failWith still running further up the stack see the change
    // and return.
    ++epoch_;
    state_ = State::Idle;
    arm(-1);
    host_.drop(false);
    if (outcome == Stop::Stopped || outcome == Stop::Unconfirmed) host_.fail(kErrCancelled);
    return outcome;
}

// ---------------------------------------------------------------------------
// What happened

void Session::connected() {
    // The connect timer is armed again for the greeting; in any other state a connection report is
    // ignored.
    if (state_ == State::PopConnecting) {
        state_ = State::PopGreeting;  // the whole POP3 log-on has this long
        arm(qint64(plan_.connectTimeout) * 1000);
    } else if (state_ == State::Connecting) {
        state_ = State::Greeting;
        arm(qint64(plan_.connectTimeout) * 1000);
    }
}

// reader_ cuts the bytes into replies, which are handled one by one until none is complete or a
// reply left the session Idle. The leftover bytes are then cleared, so none is read as a reply on
// a later connection.
void Session::received(const QByteArray& bytes) {
    reader_.feed(bytes);
    while (state_ != State::Idle) {
        const std::optional<Reply> r = reader_.next();
        if (!r) return;
        handle(*r);
    }
    reader_.clear();
}

// After SMTP encryption EHLO is sent again; after POP3 encryption the log-on goes straight to
// USER.
void Session::encrypted() {
    if (state_ == State::Tls) {
        encrypted_ = true;
        // What the server offered before is forgotten (RFC 3207).
        sendEhlo();
    } else if (state_ == State::PopTls) {
        encrypted_ = true;
        sendPopUser();
    }
}

// In Ready or Accepted a hang-up between messages is no failure: the session just goes Idle. A
// hang-up during the TLS handshake ends silently, without a QUIT.
void Session::closedByPeer() {
    switch (state_) {
    case State::Idle:
    case State::Stopping: return;
    case State::Closing: closed(); return;
    case State::Ready:
    case State::Accepted:
        state_ = State::Idle;
        arm(-1);
        host_.drop(false);
        return;
    case State::Tls: failWith(tlsFailure(plan_.smtpHost, kSmtpBox, TlsEnd::Closed), End::Silent, false); return;
    default: break;
    }
    // A POP3 server that hangs up ends only its own log-on.
    if (inPop())
        popEnded(false);
    else
        failWith(kErrClosed, End::Goodbye, state_ == State::Auth);
}

// AfterError still shows the closing status but sends no QUIT. A TLS refusal is explained with the
// certificate faults.
void Session::linkFailed(const QString& reason, const QList<QSslError>& certificate) {
    switch (state_) {
    case State::Idle:
    case State::Stopping: return;
    case State::Closing: closed(); return;  // the goodbye that fails changes nothing
    case State::Ready:
    case State::Accepted:
        state_ = State::Idle;
        arm(-1);
        host_.drop(false);
        return;
    case State::Tls:
    case State::PopTls: {
        const bool pop = state_ == State::PopTls;
        failWith(tlsFailure(currentHost(), pop ? kPopBox : kSmtpBox, TlsEnd::Refused, reason, certificate),
                 End::AfterError, false);
        return;
    }
    default: failWith(reason, End::AfterError, state_ == State::Auth); return;
    }
}

void Session::timeout() {
    switch (state_) {
    case State::PopConnecting:
    case State::Connecting:
        // tries_ counts attempts, so a connectRetry of 3 gives three connect waits, then one
        // greeting wait.
        if (tries_ < plan_.connectRetry) {
            attempt();
            return;
        }
        // No connection after every try: the greeting is waited for once more.
        state_ = state_ == State::PopConnecting ? State::PopGreeting : State::Greeting;
        arm(qint64(plan_.connectTimeout) * 1000);
        return;
    // No QUIT is written over a half-made encryption, so the failure is silent.
    case State::Tls:
        // A half-made encryption carries no goodbye.
        failWith(tlsFailure(plan_.smtpHost, kSmtpBox, TlsEnd::NoAnswer), End::Silent, false);
        return;
    // The server never named AUTH LOGIN within kAuthWait, so sending goes on without a log-on.
    case State::AuthOffer:
        if (say(QStringLiteral("Login Not Supported by Host, Continuing..."))) ready();
        return;
    case State::Auth:
        // The status already says it, so loginFailedAfter is false here.
        if (say(kLoginFailed)) failWith(kLoginFailed, End::Goodbye, false);
        return;
    case State::Closing: closed(); return;
    // No timer is expected in these states; Body was disarmed on the 354 go-ahead.
    case State::Idle:
    case State::Ready:
    case State::Body:
    case State::Accepted:
    case State::Stopping: return;
    default: break;
    }
    // A POP3 server that does not finish its log-on in time does not stop the sending.
    if (inPop())
        popEnded(false);
    else
        failWith(kErrTimeout, End::Goodbye, false);
}

// ---------------------------------------------------------------------------
// The replies

void Session::handle(const Reply& r) {
    // Replies are ignored in states that await none. In Tls and PopTls, bytes before the handshake
    // are not replies. While Closing, only a positive reply, such as 221 to QUIT, finishes.
    switch (state_) {
    case State::Idle:
    case State::Ready:
    case State::Accepted:
    case State::Stopping:
    case State::Tls:
    case State::PopTls: return;
    case State::Closing:
        if (isOk(r)) closed();
        return;  // after a failure, what still comes belongs to it
    default: break;
    }
    if (inPop())
        handlePop(r);
    else
        handleSmtp(r);
}

// Where "+OK" is needed, any other reply falls through to the failWith at the end with the reply's
// text.
void Session::handlePop(const Reply& r) {
    const bool ok = r.is("+OK");
    switch (state_) {
    case State::PopConnecting:
    case State::PopGreeting:
        if (!ok) break;
        // What the server offers, STLS above all, before the log-on (RFC 2595).
        state_ = State::PopCapa;
        // CAPA's answer is a list of several lines, so reader_ must collect it into r.list before
        // it counts as one reply.
        reader_.expectList();
        put(QStringLiteral("CAPA"));
        return;
    case State::PopCapa:
        if (ok) {
            for (const QString& entry : r.list) {
                if (entry.trimmed().compare(QLatin1String("STLS"), Qt::CaseInsensitive) == 0) {
                    state_ = State::PopStls;
                    put(QStringLiteral("STLS"));
                    return;
                }
            }
        } else if (!r.is("-ER")) {
            break;
        }
        // A server that knows no CAPA, or offers no STLS.
        popLogOnWithoutTls();
        return;
    case State::PopStls:
        if (!ok) break;
        state_ = State::PopTls;
        // Bytes that arrived unencrypted after the go-ahead are dropped, so none is taken for a
        // reply once encryption starts.
        reader_.clear();
        if (!host_.startTls(plan_.popHost))
            failWith(tlsFailure(plan_.popHost, kPopBox, TlsEnd::NoSupport), End::Goodbye, false);
        return;
    case State::PopUser:
        if (!ok) break;
        state_ = State::PopPass;
        // headerSafe turns line breaks into blanks, so a password cannot add a POP3 command of its
        // own.
        put(QStringLiteral("PASS ") + mailcompose::headerSafe(plan_.password));
        return;
    case State::PopPass:
        if (!ok) break;
        // POP3 is only a log-on before sending, so QUIT follows at once, and its "+OK" hands over
        // to SMTP.
        state_ = State::PopQuit;
        put(QStringLiteral("QUIT"));
        return;
    case State::PopQuit:
        if (!ok) break;
        popEnded(true);
        return;
    default: return;
    }
    failWith(r.text(), End::Goodbye, false);
}

void Session::handleSmtp(const Reply& r) {
    const qint64 connectWait = qint64(plan_.connectTimeout) * 1000;
    // 211 and 214 are help and status texts and never move the session on.
    if (r.is("211") || r.is("214")) return;
    if (r.is("334")) {
        // AUTH LOGIN's first prompt asks for the user name and its second for the
        // password, however the server words them. The password goes out nowhere else:
        // a third prompt cancels the log-on, and a prompt outside it is a fault. Each
        // answer is one line; an empty value is an empty answer, refused at once.
        if (state_ != State::Auth || prompts_ >= 3) {
            failWith(r.text(), End::Goodbye, state_ == State::Auth);
            return;
        }
        ++prompts_;
        // With prompts_ at 1 the user name goes out, at 2 the password, and at 3 the answer is
        // "*", which cancels AUTH; a fourth prompt fails the session.
        if (prompts_ == 3)
            putBytes("*\r\n");
        else
            putBytes(mailcompose::base64OneLine(mailcompose::toWire(prompts_ == 1 ? plan_.userName : plan_.password)) + "\r\n");
        return;
    }
    // 235 outside AUTH is ignored; inside it the log-on is done and the session is ready.
    if (r.is("235")) {
        if (state_ == State::Auth && say(QStringLiteral("Host Login OK!"))) ready();
        return;
    }
    // The timer is off while the owner writes the body; bodyWritten then sends the ".".
    if (r.is("354")) {
        if (state_ == State::Data) {
            state_ = State::Body;
            arm(-1);
        }
        return;
    }
    // sendEhlo emptied offers_, so after HELO greeted finds no STARTTLS and goes to ready. With
    // logOn set, a refused EHLO fails at the check below.
    if (state_ == State::Ehlo && !plan_.logOn && refusesEhlo(r)) {
        // No EHLO here: the greeting goes as HELO.
        state_ = State::Helo;
        if (put(QStringLiteral("HELO ") + plan_.heloDomain)) arm(connectWait);
        return;
    }
    // Any other negative reply ends the whole sending, a refused RCPT TO included.
    if (!isOk(r)) {
        failWith(r.text(), End::Goodbye, state_ == State::Auth);
        return;
    }
    switch (state_) {
    case State::Greeting:
        if (say(QStringLiteral("Initializing Communications..."))) sendEhlo();
        return;
    case State::Ehlo:
        // Extensions are read only from a 250 reply; any other positive reply leaves offers_
        // empty.
        if (r.is("250")) {
            offers_.authLogin = namesAuthLogin(r);
            const QStringList extensions = r.extensions();
            offers_.startTls = extensions.contains(QLatin1String("STARTTLS"));
            offers_.eightBitMime = extensions.contains(QLatin1String("8BITMIME"));
            offers_.smtpUtf8 = extensions.contains(QLatin1String("SMTPUTF8"));
        }
        greeted();
        return;
    case State::Helo: greeted(); return;
    case State::StartTls:
        // Replies are ignored in Tls until host_ reports the encryption (encrypted) or its
        // failure.
        state_ = State::Tls;
        // Whatever came after the go-ahead came unencrypted: it is no reply.
        reader_.clear();
        arm(connectWait);
        if (!host_.startTls(plan_.smtpHost))
            failWith(tlsFailure(plan_.smtpHost, kSmtpBox, TlsEnd::NoSupport), End::Goodbye, false);
        return;
    case State::AuthOffer:
        if (r.is("250") && namesAuthLogin(r)) startAuth();
        return;
    case State::MailFrom:
        if (say(QStringLiteral("Sending Recipient Information..."))) {
            rcpt_ = 0;
            sendRcpt();
        }
        return;
    // Each accepted recipient moves rcpt_ on; after the last one sendRcpt sends DATA.
    case State::RcptTo:
        ++rcpt_;
        sendRcpt();
        return;
    // delivered_ lets stop report Sent even after the session has gone on to Closing.
    case State::EndOfData:
        delivered_ = true;
        state_ = State::Accepted;
        arm(-1);
        return;
    default: return;  // not what is awaited now
    }
}

// ---------------------------------------------------------------------------
// Steps

bool Session::say(const QString& text) {
    // A status report may call stop, quit or fail, which change epoch_ or state_; false then tells
    // the caller to do nothing more.
    const quint64 at = epoch_;
    const State before = state_;
    host_.status(text);
    return epoch_ == at && state_ == before;
}

bool Session::put(const QString& line) { return putBytes(mailcompose::toWire(line + QStringLiteral("\r\n"))); }

bool Session::putBytes(const QByteArray& bytes) {
    // host_.write returns an empty text on success, otherwise the reason. While connecting, that
    // reason also goes to the status with the password masked.
    const QString why = host_.write(bytes);
    if (why.isEmpty()) return true;
    if (connecting()) host_.status(QStringLiteral("Connect error: ") + mailcompose::maskSecret(why, plan_.password));
    failWith(why, End::Goodbye, state_ == State::Auth);
    return false;
}

void Session::startConnecting(State to) {
    // Each new connection starts with no offers, no encryption, no pending bytes and no tries.
    state_ = to;
    tries_ = 0;
    reader_.clear();
    offers_ = {};
    encrypted_ = false;
    attempt();
}

// Up to ConnectRetry tries of ConnectTimeout seconds each; a new connection is started
// only while there is none.
void Session::attempt() {
    // A new connection is started only when the link is closed, so a connect still in progress
    // keeps going through later tries.
    ++tries_;
    arm(qint64(plan_.connectTimeout) * 1000);
    if (host_.link() == SessionHost::Link::Closed) host_.connectTo(currentHost(), currentPort());
}

void Session::startSmtp() {
    // The state is set before say, so that say's comparison can tell whether the report moved the
    // session on.
    state_ = State::Connecting;
    if (!say(QStringLiteral("Connecting to SMTP Server (") + plan_.smtpHost + QStringLiteral(")..."))) return;
    startConnecting(State::Connecting);
}

void Session::popLogOnWithoutTls() {
    // USER and PASS go out unencrypted only to a server on this machine.
    if (!host_.peerOnThisMachine()) {
        failWith(noEncryption(QStringLiteral("The POP3 server"), plan_.popHost, QStringLiteral("STLS"),
                              QStringLiteral("If the mail server needs no POP3 log-on before sending, clear the POP "
                                             "authentication tick")),
                 End::Goodbye, false);
        return;
    }
    sendPopUser();
}

void Session::sendPopUser() {
    state_ = State::PopUser;
    put(QStringLiteral("USER ") + mailcompose::headerSafe(plan_.userName));
}

void Session::popEnded(bool loggedOn) {
    // The session is Idle while the link is dropped, so a closedByPeer or linkFailed that follows
    // the drop returns at once.
    state_ = State::Idle;
    arm(-1);
    host_.drop(true);
    // A POP3 log-on that did not finish does not stop the sending, but it is not
    // announced as a success either.
    state_ = State::Connecting;
    if (loggedOn && !say(QStringLiteral("POP3 Authentication Successful..."))) return;
    startSmtp();
}

// EHLO always, so that the server can say what it offers (STARTTLS, 8BITMIME).
void Session::sendEhlo() {
    // Offers from before STARTTLS are forgotten, and a fallback to HELO also leaves none.
    offers_ = {};
    state_ = State::Ehlo;
    if (put(QStringLiteral("EHLO ") + plan_.heloDomain)) arm(qint64(plan_.connectTimeout) * 1000);
}

void Session::greeted() {
    // Encryption before anything else, the log-on above all, where the server offers it.
    if (!encrypted_ && offers_.startTls) {
        state_ = State::StartTls;
        if (!say(QStringLiteral("Securing Connection..."))) return;
        if (put(QStringLiteral("STARTTLS"))) arm(qint64(plan_.connectTimeout) * 1000);
        return;
    }
    if (!plan_.logOn) {
        ready();
        return;
    }
    // Never a user name and password in clear over a network: a server that offers no
    // encryption may have had its offer removed on the way.
    if (!encrypted_ && !host_.peerOnThisMachine()) {
        failWith(noEncryption(QStringLiteral("The mail server"), plan_.smtpHost, QStringLiteral("STARTTLS"),
                              QStringLiteral("A mail server on the hotel's own network that needs no log-on can be "
                                             "used with the User name and Password boxes left empty")),
                 End::Goodbye, false);
        return;
    }
    if (offers_.authLogin) {
        startAuth();
        return;
    }
    // Waits up to kAuthWait for a reply naming AUTH LOGIN; timeout goes on without a log-on.
    state_ = State::AuthOffer;
    arm(kAuthWait);
}

void Session::startAuth() {
    state_ = State::Auth;
    // prompts_ restarts for each AUTH exchange, so each one sends the password at most once.
    prompts_ = 0;
    if (!say(QStringLiteral("Sending Login Authentication..."))) return;
    // Mechanism names are capitals (RFC 4954); some servers know no other.
    if (put(QStringLiteral("AUTH LOGIN"))) arm(kAuthWait);
}

void Session::ready() {
    // Stops the wait of the step that just finished.
    arm(-1);
    state_ = State::Ready;
    if (!thenSend_) return;
    thenSend_ = false;
    sendEnvelope();
}

void Session::sendEnvelope() {
    state_ = State::MailFrom;
    // An address whose local part goes beyond ASCII goes only to a server that takes it
    // (RFC 6531); any other would take it for other characters or refuse it part-way.
    if (plan_.smtpUtf8 && !offers_.smtpUtf8) {
        failWith(kNoSmtpUtf8, End::Goodbye, false);
        return;
    }
    if (!say(QStringLiteral("Sending Sender Information..."))) return;
    // 8-bit text is marked as such to a server that takes it (RFC 6152).
    QString body = offers_.eightBitMime && plan_.eightBitBody ? QStringLiteral(" BODY=8BITMIME") : QString();
    // SMTPUTF8 is added whenever the plan asks for it, since the check above already failed a
    // server that lacks it.
    if (plan_.smtpUtf8) body += QStringLiteral(" SMTPUTF8");
    if (put(QStringLiteral("MAIL FROM: <") + plan_.sender + QStringLiteral(">") + body))
        arm(qint64(plan_.messageTimeout) * 1000);
}

void Session::sendRcpt() {
    const qint64 wait = qint64(plan_.messageTimeout) * 1000;
    // rcpt_ indexes plan_.recipients; with an empty list DATA follows at once.
    if (rcpt_ < plan_.recipients.size()) {
        state_ = State::RcptTo;
        if (put(QStringLiteral("RCPT TO: <") + plan_.recipients[rcpt_] + QStringLiteral(">"))) arm(wait);
        return;
    }
    state_ = State::Data;
    if (!say(QStringLiteral("Sending Message..."))) return;
    if (put(QStringLiteral("DATA"))) arm(wait);
}

// One failure report per sending: it is reported, then the connection closed.
void Session::failWith(const QString& error, End end, bool loginFailedAfter) {
    // Raising epoch_ makes any say waiting further up the stack return false, so there is one
    // failure report per sending.
    const quint64 at = ++epoch_;
    arm(-1);
    if (end == End::Silent) {
        state_ = State::Idle;
        host_.drop(true);
    }
    // Stopping while host_.fail runs makes quit, closedByPeer and linkFailed that come from it do
    // nothing. If the handler stopped the session or moved it on, close is skipped.
    state_ = State::Stopping;
    host_.fail(error);  // may serve the interface (a message box)
    if (epoch_ != at || state_ != State::Stopping) return;
    close(end);
    // Sent after close, so "Host Login Failed!" is the last status shown.
    if (loginFailedAfter) host_.status(kLoginFailed);
}

void Session::close(End end) {
    // Silent, or a goodbye with no link, just goes Idle without a closing status.
    if (end == End::Silent || (end == End::Goodbye && host_.link() == SessionHost::Link::Closed)) {
        state_ = State::Idle;
        return;
    }
    state_ = State::Closing;
    if (!say(kClosing)) return;
    // QUIT is written with host_.write, not putBytes, so a failed goodbye does not start another
    // failure. AfterError, or a link that is not open, closes at once.
    if (end == End::Goodbye && host_.link() == SessionHost::Link::Open &&
        host_.write(QByteArrayLiteral("QUIT\r\n")).isEmpty()) {
        // The goodbye is waited for also after a failure.
        arm(kGoodbyeWait);
        return;
    }
    closed();
}

void Session::closed() {
    // Idle before the drop, so the drop's own reports find nothing left to do.
    state_ = State::Idle;
    arm(-1);
    host_.drop(true);
}

}  // namespace mail
