/*
 * Sends one e-mail message over SMTP through a QSslSocket, driven by a mail session object
 * (session_) that speaks the protocol. The nested Host class is the session's only way to reach
 * the socket, the timer and this object's signals. Property setters clean, check and store the
 * message's parts; a bad value adds a text to errorList_, and some values are saved through
 * mailstore when persistent settings are on. Send checks everything, then opens a session or
 * reuses one kept by Connect. It runs local event loops (waitUntil, drive) until the session is
 * ready for the body, writes the headers, body and attachments itself, and ends with SendSuccesful
 * or a single SendFailed. The socket's signals reach the session through the sckMail_ handlers.
 * wake() makes the running wait check its condition again, and active_ keeps a second Send or
 * Connect out while one is waiting.
 */
#include "domain/mail/clsSendMail.h"

#include "domain/mail/localwait.h"
#include "domain/mail/mailchecks.h"
#include "domain/mail/mailcompose.h"
#include "domain/mail/mailstore.h"
#include "domain/mail/modMXQuery.h"
#include "domain/textrules.h"
#include "platform/failure.h"
#include "platform/sysclock.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSslSocket>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Complaints are kept by these texts: addError skips a text already listed (ignoring case), and
// removeError drops a text once its property is set right again.
const QString kErrSmtpHost = QStringLiteral("Invalid or Missing SMTP Host Name");
const QString kErrPop3Host = QStringLiteral("Invalid or Missing POP3 Host Name");
const QString kErrPort = QStringLiteral("Invalid Remote Port");
const QString kErrRecipient = QStringLiteral("Missing or Invalid Recipient E-mail Address");
const QString kErrCc = QStringLiteral("Invalid Cc: Recipient E-mail Address");
const QString kErrBcc = QStringLiteral("Invalid Bcc: Recipient E-mail Address");
const QString kErrSender = QStringLiteral("Missing or Invalid Sender E-mail Address");
const QString kErrReplyTo = QStringLiteral("Invalid Reply-To E-mail Address");
const QString kErrNoRecipient = QStringLiteral("No Recipient E-mail Address Specified");
const QString kErrTooMany = QStringLiteral("Too many recipients");
const QString kErrHtml = QStringLiteral("Sending HTML requires MIME encoding");
const QString kErrAttach = QStringLiteral("The file you tried to attach does not exist");
const QString kErrTimeout = QStringLiteral("Timeout occurred: The SMTP Host did not respond to the request");
const QString kErrSocket = QStringLiteral("Socket not Open");

using Failure = app::Failure;

// std::abs(INT_MIN) overflows, so that value maps to INT_MAX; otherwise a negative value becomes
// positive, e.g. -30 gives 30.
int clampAbs(int v) { return v == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : std::abs(v); }

// Sets a flag for the length of a scope.
class Raised {
public:
    // The flag's earlier value is restored by the destructor, so every return path out of Connect
    // or Send clears active_.
    explicit Raised(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~Raised() { flag_ = before_; }
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

private:
    bool& flag_;
    bool before_;
};

}  // namespace

// ---------------------------------------------------------------------------
// The session's view of the socket and of this object

class clsSendMail::Host : public mail::SessionHost {
public:
    explicit Host(clsSendMail& m) : m_(m) {}

    void connectTo(const QString& host, quint16 port) override {
        // SSL errors from an earlier attempt are cleared, so a handshake failure lists only this
        // connection's errors.
        m_.sslErrors_.clear();
        m_.sckMail->connectToHost(host, port);
    }
    QString write(const QByteArray& bytes) override {
        // Returns the error text instead of throwing; an empty string means all bytes were taken.
        // A short write reports the socket's error string.
        if (link() != Link::Open) return kErrSocket;
        if (m_.sckMail->write(bytes) != bytes.size()) return m_.sckMail->errorString();
        return {};
    }
    bool startTls(const QString& host) override {
        // Returns false when there is no SSL backend, and leaves it to the session to decide what
        // follows.
        if (!QSslSocket::supportsSsl()) return false;
        // Whatever came after the server's go-ahead came unencrypted: it is no reply.
        m_.sckMail->readAll();
        m_.sslErrors_.clear();
        // The certificate is checked against the name of the host that was dialled.
        m_.sckMail->setPeerVerifyName(host);
        m_.sckMail->startClientEncryption();
        return true;
    }
    void drop(bool flush) override {
        // What was written last (a QUIT) still goes out before the socket is dropped.
        if (flush && m_.sckMail->state() == QAbstractSocket::ConnectedState) m_.sckMail->flush();
        m_.sckMail->abort();
    }
    Link link() const override {
        switch (m_.sckMail->state()) {
        case QAbstractSocket::UnconnectedState: return Link::Closed;
        case QAbstractSocket::ConnectedState: return Link::Open;
        // Host lookup, connecting, bound and closing all count as Opening.
        default: return Link::Opening;
        }
    }
    bool peerOnThisMachine() const override { return mail::onThisMachine(m_.sckMail->peerAddress()); }
    void setTimer(qint64 milliseconds) override {
        // A negative time stops the timer. Otherwise the time is capped at INT_MAX, because
        // QTimer::start takes an int: 3000000000 ms becomes 2147483647.
        if (milliseconds < 0)
            m_.sessionTimer_.stop();
        else
            m_.sessionTimer_.start(static_cast<int>(std::min<qint64>(milliseconds, 0x7fffffff)));
    }
    void status(const QString& text) override { emit m_.Status(text); }
    void fail(const QString& error) override {
        // The error is listed before the report, so it appears in the explanation; ReportFailure
        // sends at most one report per sending.
        m_.addError(error);
        m_.ReportFailure();
    }

private:
    clsSendMail& m_;
};

// ---------------------------------------------------------------------------
// Creation and destruction

clsSendMail::clsSendMail(QObject* parent) : QObject(parent), host_(std::make_unique<Host>(*this)), session_(*host_) {
    // The socket is a child of this object, so Qt deletes it with this object. Connected and
    // encrypted go straight to the session; the other signals go through handlers.
    sckMail = new QSslSocket(this);
    connect(sckMail, &QSslSocket::connected, this, [this] { session_.connected(); });
    connect(sckMail, &QSslSocket::disconnected, this, &clsSendMail::sckMail_Close);
    connect(sckMail, &QSslSocket::readyRead, this, &clsSendMail::sckMail_DataArrival);
    connect(sckMail, &QSslSocket::errorOccurred, this, &clsSendMail::sckMail_Error);
    connect(sckMail, &QSslSocket::bytesWritten, this, &clsSendMail::sckMail_SendProgress);
    connect(sckMail, &QSslSocket::encrypted, this, [this] { session_.encrypted(); });
    connect(sckMail, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
        // Nothing is ignored: the handshake fails after this and the failure says why.
        sslErrors_ << errors;
    });
    // Single-shot: every setTimer call restarts one countdown instead of adding a second one.
    sessionTimer_.setSingleShot(true);
    sessionTimer_.setTimerType(Qt::PreciseTimer);
    connect(&sessionTimer_, &QTimer::timeout, this, [this] { session_.timeout(); });

    const mailstore::Stored stored = mailstore::load();
    // Stored values replace the defaults only when the stored persistent flag is non-zero.
    if (stored.persistent != 0) {
        from_ = stored.from;
        fromDisplayName_ = stored.fromDisplayName;
        pop3Host_ = stored.pop3Host;
        smtpHost_ = stored.smtpHost;
        smtpPort_ = stored.smtpPort;
        smtpHostValidation_ = stored.smtpHostValidation;
        emailValidation_ = stored.emailValidation;
        connectTimeout_ = stored.connectTimeout;
        messageTimeout_ = stored.messageTimeout;
        connectRetry_ = stored.connectRetry;
        encodeType_ = stored.encodeType;
        userName_ = stored.userName;
        useAuthentication_ = stored.useAuthentication;
        usePopAuthentication_ = stored.usePopAuthentication;
        maxRecipients_ = stored.maxRecipients;
        persistentSettings_ = stored.persistent;
    }
    // A limit below 1, a stored 0 among them, becomes 100, so the recipient count check cannot
    // refuse every message.
    if (maxRecipients_ < 1) maxRecipients_ = 100;
    // The time zone text is worked out once, when the object is made, and every Date header then
    // uses it.
    timeZoneText_ = mailcompose::timeZoneTextAt(sysclock::now());
}

clsSendMail::~clsSendMail() {
    // An open socket is told QUIT first. Disconnecting the signals afterwards keeps the socket's
    // handlers from running on an object being destroyed.
    if (sckMail->state() != QAbstractSocket::UnconnectedState) closeSession();
    sckMail->disconnect(this);
    sessionTimer_.stop();
}

void clsSendMail::saveSetting(const QString& key, const QString& value) const {
    // A setting is saved only while persistent settings are on; the value in memory is set either
    // way.
    if (persistentSettings_ != 0) mailstore::save(key, value);
}

// ---------------------------------------------------------------------------
// Error list

void clsSendMail::addError(const QString& text) {
    // A text already listed (ignoring case) is not added again, so the explanation names each
    // problem once.
    for (const QString& e : std::as_const(errorList_))
        if (e.compare(text, Qt::CaseInsensitive) == 0) return;
    errorList_ << text;
}

void clsSendMail::removeError(const QString& text) {
    errorList_.removeIf([&text](const QString& e) { return e.compare(text, Qt::CaseInsensitive) == 0; });
}

void clsSendMail::ReportFailure() {
    // One failure report per sending: what goes wrong after it (replies still on their
    // way, the goodbye, a write to the closed socket) belongs to the failure reported.
    if (reported_) {
        // The errors are thrown away without a second SendFailed.
        errorList_.clear();
        return;
    }
    QString explanation;
    // Each listed error goes on its own CR LF line of the explanation.
    for (const QString& e : std::as_const(errorList_)) explanation += e + kCrLf;
    errorList_.clear();
    reported_ = true;
    // A server may echo what it was sent, the password among it.
    emit SendFailed(mailcompose::maskSecret(explanation, password_));
    // Lets a waiting loop see that the sending has failed and return.
    wake();
}

bool clsSendMail::ValidateAddressList(const QString& list, const QString& errorText) {
    // The old complaint is dropped first, so a valid new value clears it. Checking is done only
    // when emailValidation_ is 1, and it stops at the first bad entry.
    removeError(errorText);
    if (emailValidation_ != 1) return true;
    for (const QString& entry : splitList(list)) {
        if (!mailchecks::IsValidEmailAddress(entry)) {
            addError(errorText);
            return false;
        }
    }
    return true;
}

QStringList clsSendMail::splitList(const QString& value) const {
    // An empty value gives no entries, not one empty entry; with no delimiter, the whole value is
    // a single entry.
    if (value.isEmpty()) return {};
    if (delimiter_.isEmpty()) return {value};
    return value.split(delimiter_);
}

QStringList clsSendMail::cleanList(const QString& value) const {
    QStringList list = splitList(value);
    for (QString& e : list) {
        // Each entry is trimmed, and CR LF pairs and TABs are removed from it.
        e = textrules::trimBlanks(e);
        e.remove(kCrLf);
        e.remove(QLatin1Char('\t'));
    }
    return list;
}

QString clsSendMail::join(const QStringList& list) const { return list.join(delimiter_); }

// ---------------------------------------------------------------------------
// Properties

void clsSendMail::setAsHTML(bool value) { asHtml_ = value; }

QString clsSendMail::Attachment() const { return join(attachmentPaths_); }

void clsSendMail::setAttachment(const QString& value) {
    removeError(kErrAttach);
    attachmentPaths_ = splitList(value);
    attachmentCount_ = static_cast<int>(attachmentPaths_.size());
    // The names and the embedded flags are made the same length as the paths, so index i means the
    // same file in each list.
    attachmentNames_ = QStringList(attachmentCount_, QString());
    attachmentEmbedded_ = QList<bool>(attachmentCount_, false);
    attachmentBytes_ = 0;
    attachmentNameLength_ = 0;
    for (int i = 0; i < attachmentCount_; ++i) {
        const QFileInfo info(attachmentPaths_[i]);
        // The first missing or non-regular file stops the loop, which leaves later names empty and
        // the byte and name totals counting only the files before it.
        if (!info.exists() || !info.isFile()) {
            addError(kErrAttach);
            break;
        }
        attachmentNames_[i] = mailcompose::fileNameOf(attachmentPaths_[i]);
        attachmentBytes_ += info.size();
        attachmentNameLength_ += attachmentNames_[i].size();
    }
}

QString clsSendMail::BccRecipient() const { return join(bcc_); }
void clsSendMail::setBccRecipient(const QString& value) {
    bcc_ = cleanList(value);
    ValidateAddressList(value, kErrBcc);
}

QString clsSendMail::CcDisplayName() const { return join(ccNames_); }
void clsSendMail::setCcDisplayName(const QString& value) { ccNames_ = cleanList(value); }

QString clsSendMail::CcRecipient() const { return join(cc_); }
void clsSendMail::setCcRecipient(const QString& value) {
    cc_ = cleanList(value);
    ValidateAddressList(value, kErrCc);
}

void clsSendMail::setConnectRetry(int value) {
    // Values outside 1..20 leave the current retry count as it is.
    if (value >= 1 && value <= 20) connectRetry_ = value;
    saveSetting(QStringLiteral("ConnectRetry"), QString::number(value));
}

void clsSendMail::setConnectTimeout(int value) {
    if (value >= 1 && value <= 120) connectTimeout_ = value;
    saveSetting(QStringLiteral("ConnectTimeout"), QString::number(value));
}

void clsSendMail::setContentBase(const QString& value) {
    if (value.isEmpty()) {
        contentBase_ = value;
        return;
    }
    QString v = value;
    v.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!v.contains(QLatin1String("http://"), Qt::CaseInsensitive)) v.prepend(QLatin1String("http://"));
    if (!v.endsWith(QLatin1Char('/'))) v += QLatin1Char('/');
    contentBase_ = v;
}

// Only the first character is kept; an empty delimiter turns splitting off.
void clsSendMail::setDelimiter(const QString& value) { delimiter_ = value.left(1); }

void clsSendMail::setEmailAddressValidation(int value) {
    emailValidation_ = value;
    saveSetting(QStringLiteral("EmailValidation"), QString::number(value));
}

void clsSendMail::setEncodeType(int value) {
    encodeType_ = value;
    saveSetting(QStringLiteral("EncodeType"), QString::number(value));
}

void clsSendMail::setFrom(const QString& value) {
    from_ = textrules::trimBlanks(value);
    ValidateAddressList(value, kErrSender);
    saveSetting(QStringLiteral("From"), value);
}

void clsSendMail::setFromDisplayName(const QString& value) {
    fromDisplayName_ = textrules::trimBlanks(value);
    saveSetting(QStringLiteral("FromDisplayName"), value);
}

void clsSendMail::setMaxRecipients(int value) {
    maxRecipients_ = clampAbs(value);
    saveSetting(QStringLiteral("MaxRecipients"), QString::number(maxRecipients_));
}

void clsSendMail::setMessage(const QString& value) {
    message_ = mailcompose::PrepareMessageText(value);
    // The 8-bit flag is worked out once here, so plan and writeMessage do not scan the message
    // again.
    hasEightBitText_ = mailcompose::hasEightBit(message_);
}

void clsSendMail::setMessageTimeout(int value) {
    messageTimeout_ = clampAbs(value);
    saveSetting(QStringLiteral("MessageTimeout"), QString::number(messageTimeout_));
}

void clsSendMail::setPassword(const QString& value) { password_ = value; }

void clsSendMail::setPersistentSettings(bool value) {
    // Stored as -1 or 0; the constructor checks only for non-zero.
    persistentSettings_ = value ? -1 : 0;
    saveSetting(QStringLiteral("PersistentSettings"), mailstore::truth(value));
}

void clsSendMail::setPriority(int value) {
    priority_ = value;
    // Only 1, 3 and 5 set a text; any other value changes priority_ but leaves the old text.
    if (value == 1) priorityText_ = QStringLiteral("High");
    if (value == 3) priorityText_ = QStringLiteral("Normal");
    if (value == 5) priorityText_ = QStringLiteral("Low");
}

void clsSendMail::setReceipt(bool value) { receipt_ = value; }

QString clsSendMail::Recipient() const { return join(recipients_); }
void clsSendMail::setRecipient(const QString& value) {
    recipients_ = cleanList(value);
    ValidateAddressList(value, kErrRecipient);
}

QString clsSendMail::RecipientDisplayName() const { return join(recipientNames_); }
void clsSendMail::setRecipientDisplayName(const QString& value) { recipientNames_ = cleanList(value); }

void clsSendMail::setReplyToAddress(const QString& value) { replyTo_ = textrules::trimBlanks(value); }

void clsSendMail::setPOP3Host(const QString& value) {
    QString v = value;
    // NUL characters are removed before the host is checked and stored.
    v.remove(QChar(0));
    // The POP3 host is checked under the SMTP host validation setting.
    const mailchecks::HostCheck c = mailchecks::checkHost(v, smtpHostValidation_);
    // A rejected host keeps the previous one and saves nothing.
    if (!c.accepted) {
        addError(kErrPop3Host);
        return;
    }
    saveSetting(QStringLiteral("Pop3Host"), v);
    removeError(kErrPop3Host);
    pop3Host_ = c.stored;
}

void clsSendMail::setSMTPHost(const QString& value) {
    QString v = value;
    v.remove(QChar(0));
    const mailchecks::HostCheck c = mailchecks::checkHost(v, smtpHostValidation_);
    if (!c.accepted) {
        addError(kErrSmtpHost);
        return;
    }
    saveSetting(QStringLiteral("RemoteHost"), v);
    removeError(kErrSmtpHost);
    smtpHost_ = c.stored;
}

void clsSendMail::setSMTPHostValidation(int value) {
    smtpHostValidation_ = value;
    saveSetting(QStringLiteral("SMTPHostValidation"), QString::number(value));
    // The current host is checked again under the new setting; if it is now refused, it stays and
    // the error is listed.
    if (!smtpHost_.isEmpty()) setSMTPHost(smtpHost_);
}

void clsSendMail::setSMTPPort(int value) {
    if (value >= 1 && value <= 65535) {
        smtpPort_ = value;
        saveSetting(QStringLiteral("RemotePort"), QString::number(value));
        removeError(kErrPort);
    } else {
        addError(kErrPort);
    }
}

void clsSendMail::setSubject(const QString& value) { subject_ = value; }

void clsSendMail::setUseAuthentication(bool value) {
    useAuthentication_ = value;
    saveSetting(QStringLiteral("UseAuthentication"), mailstore::truth(value));
}

void clsSendMail::setUsePopAuthentication(bool value) {
    usePopAuthentication_ = value;
    saveSetting(QStringLiteral("UsePopAuthentication"), mailstore::truth(value));
}

void clsSendMail::setUserName(const QString& value) {
    userName_ = value;
    saveSetting(QStringLiteral("Username"), value);
}

// ---------------------------------------------------------------------------
// Public operations

bool clsSendMail::Connect() {
    // Refused while a Send or a Connect is running. keepOpen_ lets the next Send keep the
    // connection open afterwards.
    if (active_) return false;
    keepOpen_ = true;
    reported_ = false;
    const Raised active(active_);
    // An open, ready session is reported as connected without being opened again.
    if (session_.state() == State::Ready) return true;
    if (!openSession(false)) return false;
    // Waits with no time limit until the session is Ready or Idle; a failed session ends Idle.
    drive({State::Ready});
    return session_.state() == State::Ready;
}

void clsSendMail::Disconnect() {
    keepOpen_ = false;
    closeSession();
}

QString clsSendMail::GetContentType(const QString& strFile, const QString& strDefault) const {
    return mailcompose::GetContentType(strFile, strDefault);
}

QString clsSendMail::GetIPAddress(const QString& sHostName) const { return mailchecks::GetIPAddress(sHostName); }

QString clsSendMail::GetIPHost() const { return mailchecks::GetIPHost(); }

bool clsSendMail::IsValidEmailAddress(const QString& AddressString) const {
    return mailchecks::IsValidEmailAddress(AddressString);
}

QString clsSendMail::MXQuery(const QString& IPDomain) {
    const QString domain = IPDomain.trimmed();
    emit Status(domain.isEmpty() ? QStringLiteral("Performing MX Query")
                                 : QStringLiteral("Performing MX Query, Domain: ") + domain);
    try {
        // Lookup errors become a status message and an empty result, which openSession reads as
        // "no host".
        return modMXQuery::MXQuery(domain);
    } catch (const modMXQuery::Error& e) {
        emit Status(e.description());
        return {};
    }
}

bool clsSendMail::Ping(QString& Address, QString& RoundTripTime, QString& DataSize, bool& DataMatch) const {
    return mailchecks::Ping(Address, RoundTripTime, DataSize, DataMatch);
}

void clsSendMail::Shutdown() {}

clsSendMail::Stop clsSendMail::Cancel() {
    // With nothing running, the result is Ended. Otherwise the session decides how it stops, and
    // wake lets Send's wait see it.
    if (!active_) return Stop::Ended;
    const Stop outcome = session_.stop();
    wake();
    return outcome;
}

QString clsSendMail::DecodeBase64String(const QString& str2Decode) const {
    return mailcompose::DecodeBase64String(str2Decode);
}

void clsSendMail::Send() {
    // The waits serve the interface, so a window's handler may call again meanwhile:
    // a second sending over the one connection would mix two dialogues.
    if (active_) return;
    // Each sending may report once, whatever an earlier one reported.
    reported_ = false;
    const Raised active(active_);
    // All checks run before anything is reported, so a single SendFailed lists every problem
    // found.
    if (from_.isEmpty()) addError(kErrSender);
    if (asHtml_ && encodeType_ == 1) addError(kErrHtml);
    const qsizetype total = recipients_.size() + cc_.size() + bcc_.size();
    if (total == 0) addError(kErrNoRecipient);
    if (total > maxRecipients_) addError(kErrTooMany);
    // Whatever the validation setting, an address goes into a command or a header only
    // when it is one mailbox by RFC 5321's syntax (mend 98): "evil>, <guest@…" went out as
    // two recipients.
    const auto allMailboxes = [](const QStringList& list) {
        return std::all_of(list.begin(), list.end(), [](const QString& a) { return mailchecks::IsMailbox(a); });
    };
    if (!allMailboxes(recipients_)) addError(kErrRecipient);
    if (!allMailboxes(cc_)) addError(kErrCc);
    if (!allMailboxes(bcc_)) addError(kErrBcc);
    if (!from_.isEmpty() && !mailchecks::IsMailbox(from_)) addError(kErrSender);
    if (!replyTo_.isEmpty() && !mailchecks::IsMailbox(replyTo_)) addError(kErrReplyTo);
    // The display-name lists are cut or padded to the address lists' lengths, so the name at index
    // i goes with address i; padded names are empty.
    if (!recipients_.isEmpty()) recipientNames_.resize(recipients_.size());
    if (!cc_.isEmpty()) ccNames_.resize(cc_.size());
    if (!errorList_.isEmpty()) {
        ReportFailure();
        // Every report closes the connection (one that Connect kept).
        if (session_.state() == State::Ready) closeSession();
        return;
    }

    related_ = false;
    // A related body is used only for HTML with attachments, and only when EmbedImages finds
    // attachments to embed.
    if (attachmentCount_ > 0 && asHtml_)
        related_ = mailcompose::EmbedImages(message_, attachmentNames_, attachmentEmbedded_);
    // The size estimate is used only for the progress percentages in sckMail_SendProgress.
    sizeEstimate_ = EstimateMessageSize();
    bytesSent_ = 0;
    lastPercent_ = -1;

    bool going = true;
    // A session kept Ready by Connect is given the new plan; otherwise a new session is opened,
    // and it sends once connected.
    if (session_.state() == State::Ready)
        session_.send(plan());
    else
        going = openSession(true);
    while (going) {
        // The loop runs until the session wants the body, has its message accepted or is Ready
        // again; when the session is no longer writing, the loop ends.
        drive({State::Body, State::Accepted, State::Ready});
        if (!writing()) break;
        try {
            // The end of the data is signalled only when the whole message was written and the
            // session is still writing.
            if (writeMessage() && writing()) session_.bodyWritten();
        } catch (const Failure& e) {
            // The message could not be written whole (a file that cannot be read, the
            // socket gone): it ends the sending, said once.
            if (writing()) session_.fail(e.description());
        }
    }

    if (going && session_.delivered()) {
        emit Progress(100);
        emit Status(QStringLiteral("Transmission Complete..."));
        // The connection stays open only when Connect asked for it and the server has just
        // accepted the message.
        if (keepOpen_ && session_.state() == State::Accepted)
            session_.keep();
        else
            closeSession();
        emit SendSuccesful();
        return;
    }
    // Every way a Send can end without success is reported, so that the caller never
    // takes silence for a sent message.
    if (!reported_) {
        // A sending that ends undelivered with no error listed is reported as a time-out.
        if (errorList_.isEmpty()) addError(kErrTimeout);
        ReportFailure();
    }
}

// ---------------------------------------------------------------------------
// Session

mail::SessionPlan clsSendMail::plan() const {
    mail::SessionPlan p;
    p.smtpHost = smtpHost_;
    p.smtpPort = static_cast<quint16>(smtpPort_);
    p.popLogOn = usePopAuthentication_;
    p.popHost = pop3Host_;
    p.popPort = static_cast<quint16>(pop3Port_);
    p.logOn = useAuthentication_;
    p.userName = userName_;
    p.password = password_;
    // The sender's domain, in its ASCII form when it is a mailbox.
    const QString asMailbox = mailchecks::wireMailbox(from_);
    const QString wireFrom = asMailbox.isEmpty() ? from_ : asMailbox;
    const qsizetype at = wireFrom.lastIndexOf(QLatin1Char('@'));
    p.heloDomain = commandArgument(at >= 0 ? wireFrom.mid(at + 1) : wireFrom);
    // Addresses go out with their domain in its ASCII form (IDNA); one whose local part
    // goes beyond ASCII needs a server that offers SMTPUTF8.
    p.sender = commandArgument(mailchecks::wireMailbox(from_));
    p.smtpUtf8 = mailchecks::needsSmtpUtf8(from_);
    // To, Cc and Bcc addresses all become envelope recipients; writeMessage puts only To and Cc
    // into the headers.
    for (const QStringList* list : {&recipients_, &cc_, &bcc_})
        for (const QString& address : *list) {
            p.recipients << commandArgument(mailchecks::wireMailbox(address));
            p.smtpUtf8 = p.smtpUtf8 || mailchecks::needsSmtpUtf8(address);
        }
    p.eightBitBody = bodyHasEightBit();
    p.connectTimeout = connectTimeout_;
    p.messageTimeout = messageTimeout_;
    p.connectRetry = connectRetry_;
    return p;
}

bool clsSendMail::openSession(bool thenSend) {
    // A socket left in any state other than unconnected is dropped before a new session starts.
    if (sckMail->state() != QAbstractSocket::UnconnectedState) sckMail->abort();
    if (smtpHost_.isEmpty()) {
        // With no host set, an MX lookup supplies one and it is kept in smtpHost_, so later
        // sendings reuse it.
        smtpHost_ = MXQuery(QString());
        if (smtpHost_.isEmpty()) {
            // Reported by the Send, or by the next one after a Connect.
            addError(kErrSmtpHost);
            return false;
        }
    }
    session_.open(plan(), thenSend);
    return true;
}

void clsSendMail::drive(std::initializer_list<State> until) {
    waitUntil(
        [this, until] {
            const State s = session_.state();
            // Idle always ends the wait, so a session that has failed or closed cannot leave the
            // caller waiting.
            if (s == State::Idle) return true;
            for (State u : until)
                if (s == u) return true;
            return false;
        },
        -1);
}

void clsSendMail::closeSession() {
    session_.quit();
    // An empty list means the wait lasts until the session is Idle.
    drive({});
}

bool clsSendMail::waitUntil(const std::function<bool()>& done, qint64 milliseconds) {
    // The wait wakes on every socket signal and on the session timer. currentWait_ is stacked, so
    // a nested wait restores the outer one when it ends.
    LocalWait wait(done);
    wait.wakeOn(sckMail, &QSslSocket::connected);
    wait.wakeOn(sckMail, &QSslSocket::readyRead);
    wait.wakeOn(sckMail, &QSslSocket::disconnected);
    wait.wakeOn(sckMail, &QSslSocket::errorOccurred);
    wait.wakeOn(sckMail, &QSslSocket::bytesWritten);
    wait.wakeOn(sckMail, &QSslSocket::encryptedBytesWritten);
    wait.wakeOn(sckMail, &QSslSocket::encrypted);
    wait.wakeOn(&sessionTimer_, &QTimer::timeout);
    LocalWait* const outer = currentWait_;
    currentWait_ = &wait;
    // Replies that came in while a handler of the socket was still running raise no
    // signal of their own.
    sckMail_DataArrival();
    bool met = true;
    if (milliseconds < 0)
        wait.runUntilDone();
    else
        met = wait.run(milliseconds);
    currentWait_ = outer;
    return met;
}

void clsSendMail::wake() {
    if (currentWait_) currentWait_->check();
}

bool clsSendMail::bodyHasEightBit() const {
    if (hasEightBitText_) return true;
    // The plain form carries the attachments' names in its body.
    if (encodeType_ == 1)
        for (const QString& name : attachmentNames_)
            if (mailcompose::hasEightBit(name)) return true;
    return false;
}

bool clsSendMail::writeMessage() {
    mailcompose::Header h;
    QString host;
    const QHostAddress local = sckMail->localAddress();
    bool v4 = false;
    const quint32 ip = local.toIPv4Address(&v4);
    // The Message-ID's host is the reverse lookup of the local IPv4 address; with none, the SMTP
    // host is used.
    if (v4) host = modMXQuery::GetHostNameFromIP(QHostAddress(ip).toString());
    if (host.isEmpty()) host = smtpHost_;
    const QDateTime now = sysclock::now();
    h.messageId = mailcompose::messageId(now.toUTC(), host);
    const auto wire = [](const QStringList& list) {
        QStringList out;
        for (const QString& a : list) out << mailchecks::wireMailbox(a);
        return out;
    };
    h.from = mailchecks::wireMailbox(from_);
    h.fromDisplayName = fromDisplayName_;
    h.recipients = wire(recipients_);
    h.recipientNames = recipientNames_;
    h.cc = wire(cc_);
    h.ccNames = ccNames_;
    h.subject = subject_;
    h.replyTo = replyTo_.isEmpty() ? QString() : mailchecks::wireMailbox(replyTo_);
    h.date = mailcompose::GetRFCDate(now, timeZoneText_);
    h.mime = encodeType_ != 1;
    h.priority = priority_;
    h.priorityText = priorityText_;
    h.receipt = receipt_;
    h.multipart = h.mime && attachmentCount_ > 0;
    h.related = related_;
    h.boundary = mailcompose::boundary(now);
    h.asHtml = asHtml_;
    // 8-bit text goes out as it is only to a server that announced it takes it.
    h.eightBit = bodyHasEightBit();
    // 8-bit text is sent as quoted-printable unless the server announced 8BITMIME.
    h.quotedPrintable = h.eightBit && !session_.eightBitMime();
    const bool qp = h.quotedPrintable;
    h.contentBase = contentBase_;

    sendBytes(mailcompose::headerLines(h));
    if (qp)
        sendBytes(mailcompose::quotedPrintable(mailcompose::toWire(mailcompose::unstuffed(message_) + kCrLf)));
    else
        sendBytes(mailcompose::toWire(message_ + kCrLf));
    // An empty line separates the body from the first attachment.
    if (attachmentCount_ > 0) sendBytes("\r\n");
    for (int i = 0; i < attachmentCount_; ++i) {
        const QString& name = attachmentNames_[i];
        emit Status((attachmentEmbedded_.value(i) ? QStringLiteral("Sending Embedded File, ")
                                                  : QStringLiteral("Sending Attachment, ")) +
                    name + QStringLiteral("..."));
        // Before each attachment, a stopped or failed session ends the writing with false.
        if (!writing()) return false;
        if (h.mime) {
            // A file is marked embedded only when the body is related.
            sendBytes(mailcompose::mimeAttachmentHead(h.boundary, name, attachmentEmbedded_.value(i) && related_));
            if (!SendFile(attachmentPaths_[i], 0, false)) return false;
            sendBytes("\r\n");
        } else {
            // The whole plain body is in the one transfer encoding.
            auto body = [qp](const QByteArray& b) { return qp ? mailcompose::quotedPrintable(b) : b; };
            sendBytes(body(mailcompose::uuBegin(name)));
            if (!SendFile(attachmentPaths_[i], 1, qp)) return false;
            sendBytes(body(mailcompose::uuEnd()));
        }
        // Between attachments, the writing waits until the socket's buffer has drained.
        if (!waitForSendBuffer()) return false;
    }
    // The closing boundary is written only for a multipart message.
    if (h.multipart) sendBytes(mailcompose::toWire(QStringLiteral("--") + h.boundary + QStringLiteral("--\r\n")));
    return true;
}

// Throws app::Failure when the file cannot be read or the socket takes no more.
bool clsSendMail::SendFile(const QString& path, int mode, bool quotedPrintable) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw Failure(file.errorString());
    // A read that returns nothing before the file's size is used up throws.
    qint64 remaining = file.size();
    int lines = 0;
    while (remaining > 0 && writing()) {
        if (mode == 1) {
            // Each 45-byte chunk makes one uuencoded line.
            const QByteArray chunk = file.read(45);
            if (chunk.isEmpty()) throw Failure(file.errorString());
            remaining -= chunk.size();
            const QByteArray uu = mailcompose::uuLines(chunk);
            sendBytes(quotedPrintable ? mailcompose::quotedPrintable(uu) : uu);
            // The buffer is held from growing while the server takes its time.
            if (++lines % 50 == 0 && !waitForSendBuffer()) return false;
        } else if (mode == 0) {
            // The base64 chunk's size is a multiple of 3, so the encoded chunks join into one
            // base64 stream with no padding in between.
            const QByteArray chunk = file.read(11400);
            if (chunk.isEmpty()) throw Failure(file.errorString());
            remaining -= chunk.size();
            const qint64 before = writes_;
            sendBytes(mailcompose::EncodeBase64Bytes(chunk));
            // Waits up to 2000 ms for a bytesWritten after each chunk; a wait that runs out is not
            // treated as an error.
            waitUntil([this, before] { return writes_ != before || !writing(); }, 2000);
        } else {
            break;
        }
    }
    return writing();
}

// No further attachment is written while more than 4096 bytes wait in the socket's
// buffer; the time-out counts from the buffer's last progress.
bool clsSendMail::waitForSendBuffer() {
    // The wait is repeated while the buffer keeps moving; only a full messageTimeout_ seconds with
    // no change counts as a time-out.
    while (writing() && unsentBytes() > 4096) {
        const qint64 noted = unsentBytes();
        const bool moved = waitUntil(
            [this, noted] {
                return !writing() || unsentBytes() != noted || sckMail->state() != QAbstractSocket::ConnectedState;
            },
            qint64(messageTimeout_) * 1000);
        if (!moved) {
            session_.fail(kErrTimeout);
            return false;
        }
    }
    return writing();
}

// Bytes written but not yet handed to the network: before encryption and after it.
qint64 clsSendMail::unsentBytes() const { return sckMail->bytesToWrite() + sckMail->encryptedBytesToWrite(); }

// A rough size of the dialogue and message: it adds up the text lengths with fixed allowances for
// each item, and it grows the user name, password and attachment bytes by the base64 ratio of 4/3.
qint64 clsSendMail::EstimateMessageSize() const {
    qint64 n = from_.size() + 93;
    if (useAuthentication_) {
        n += from_.size() + 25;
        if (!userName_.isEmpty()) n += userName_.size() * 4 / 3;
        if (!password_.isEmpty()) n += password_.size() * 4 / 3;
    }
    // From the second address on, each address adds a further allowance.
    for (qsizetype i = 0; i < recipients_.size(); ++i) n += 2 * recipients_[i].size() + 15 + (i > 0 ? 6 : 0);
    for (const QString& s : recipientNames_) n += s.size() + 11;
    for (qsizetype i = 0; i < cc_.size(); ++i) n += 2 * cc_[i].size() + 15 + (i > 0 ? 6 : 0);
    for (const QString& s : ccNames_) n += s.size() + 11;
    for (qsizetype i = 0; i < bcc_.size(); ++i) n += bcc_[i].size() + 15 + (i > 0 ? 6 : 0);
    if (!fromDisplayName_.isEmpty()) n += fromDisplayName_.size() + 3;
    n += from_.size();
    if (!replyTo_.isEmpty()) n += replyTo_.size() + 14;
    n += subject_.size() + message_.size();
    if (encodeType_ != 1) {
        n += 64;
        if (!contentBase_.isEmpty() && asHtml_) n += contentBase_.size() + 18;
        if (receipt_) n += fromDisplayName_.size() + 36 + from_.size();
    }
    if (attachmentCount_ > 0) {
        if (encodeType_ == 1)
            n += attachmentBytes_ * 4 / 3 + (attachmentBytes_ / 45) * 3 + attachmentNameLength_ + 20 * attachmentCount_;
        else
            n += attachmentBytes_ * 4 / 3 + 42 + (attachmentBytes_ / 57) * 2 + 2 * attachmentNameLength_ +
                 182 * attachmentCount_ + 290;
    }
    return n;
}

void clsSendMail::sendBytes(const QByteArray& bytes) {
    // Throws instead of returning, so Send's catch ends the sending with the socket's error.
    if (sckMail->state() != QAbstractSocket::ConnectedState) throw Failure(kErrSocket);
    if (sckMail->write(bytes) != bytes.size()) throw Failure(sckMail->errorString());
}

// An argument of an SMTP or POP3 command: a line break in it would end the command
// and start another.
QString clsSendMail::commandArgument(const QString& text) const { return mailcompose::headerSafe(text); }

// ---------------------------------------------------------------------------
// Socket events

void clsSendMail::sckMail_DataArrival() {
    // Also what came while the session was busy with the last arrival.
    while (sckMail->bytesAvailable() > 0) session_.received(sckMail->readAll());
}

void clsSendMail::sckMail_Close() {
    // What the server said before it went (a "421" says why) is read first.
    if (sckMail->isOpen()) sckMail_DataArrival();
    session_.closedByPeer();
}

void clsSendMail::sckMail_Error() {
    // A server closing its end is a close, not an error.
    if (sckMail->error() == QAbstractSocket::RemoteHostClosedError) return;
    // The SSL errors collected during the handshake go with the failure, so the report can say why
    // the handshake failed.
    session_.linkFailed(sckMail->errorString(), sslErrors_);
}

void clsSendMail::sckMail_SendProgress(qint64 bytes) {
    // writes_ counts every bytesWritten signal; SendFile waits for this count to change.
    ++writes_;
    // The message's share: its envelope, its data and their end.
    const State s = session_.state();
    // Bytes written outside the MailFrom..Accepted states, such as the greeting and the log-on, do
    // not count towards progress; this relies on the order of State's values.
    if (s < State::MailFrom || s > State::Accepted) return;
    bytesSent_ += bytes;
    int percent = 0;
    if (sizeEstimate_ > 0)
        percent = static_cast<int>(std::min<qint64>(100, std::llround(double(bytesSent_) / double(sizeEstimate_) * 100)));
    // Progress is emitted only when the percentage changes, and only while the socket is
    // connected.
    if (percent != lastPercent_) {
        lastPercent_ = percent;
        if (sckMail->state() == QAbstractSocket::ConnectedState) emit Progress(percent);
    }
}
