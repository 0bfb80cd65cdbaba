#include "mail/clsSendMail.h"

#include "mail/mailchecks.h"
#include "mail/localwait.h"
#include "mail/mailcompose.h"
#include "mail/modMXQuery.h"
#include "platform/failure.h"
#include "platform/registry.h"
#include "platform/sysclock.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSslError>
#include <QSslSocket>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace {

const QString kSettingsKey = QStringLiteral("Software\\Quillmere\\Settings");
const QString kCrLf = QStringLiteral("\r\n");

const QString kErrSmtpHost = QStringLiteral("Invalid or Missing SMTP Host Name");
const QString kErrPop3Host = QStringLiteral("Invalid or Missing POP3 Host Name");
const QString kErrPort = QStringLiteral("Invalid Remote Port");
const QString kErrRecipient = QStringLiteral("Missing or Invalid Recipient E-mail Address");
const QString kErrCc = QStringLiteral("Invalid Cc: Recipient E-mail Address");
const QString kErrBcc = QStringLiteral("Invalid Bcc: Recipient E-mail Address");
const QString kErrSender = QStringLiteral("Missing or Invalid Sender E-mail Address");
const QString kErrNoRecipient = QStringLiteral("No Recipient E-mail Address Specified");
const QString kErrTooMany = QStringLiteral("Too many recipients");
const QString kErrHtml = QStringLiteral("Sending HTML requires MIME encoding");
const QString kErrAttach = QStringLiteral("The file you tried to attach does not exist");
const QString kErrTimeout = QStringLiteral("Timeout occurred: The SMTP Host did not respond to the request");
const QString kErrSocket = QStringLiteral("Socket not Open");
const QString kLoginFailed = QStringLiteral("Host Login Failed!");
const QString kErrClosed = QStringLiteral("The SMTP Host closed the connection");
const QString kErrCancelled = QStringLiteral("Sending cancelled");

// The POP3 log-on's steps before USER (1), PASS (2) and QUIT (3): CAPA asked, its list
// being read, STLS asked, the TLS handshake running.
constexpr int kPopCapa = 10;
constexpr int kPopCapaList = 11;
constexpr int kPopStls = 12;
constexpr int kPopTls = 13;

// A failure inside the session, carrying its description.
using Failure = app::Failure;

QString trimBlanks(const QString& s) {
    qsizetype from = 0, to = s.size();
    while (from < to && s[from] == QLatin1Char(' ')) ++from;
    while (to > from && s[to - 1] == QLatin1Char(' ')) --to;
    return s.mid(from, to - from);
}

QString truth(bool v) { return v ? QStringLiteral("-1") : QStringLiteral("0"); }

int clampAbs(int v) { return v == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : std::abs(v); }

// Sets a flag for the length of a scope.
class Raised {
public:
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
// Creation and destruction

clsSendMail::clsSendMail(QObject* parent) : QObject(parent) {
    sckMail = new QSslSocket(this);
    connect(sckMail, &QSslSocket::connected, this, &clsSendMail::sckMail_Connect);
    connect(sckMail, &QSslSocket::disconnected, this, &clsSendMail::sckMail_Close);
    connect(sckMail, &QSslSocket::readyRead, this, &clsSendMail::sckMail_DataArrival);
    connect(sckMail, &QSslSocket::errorOccurred, this, &clsSendMail::sckMail_Error);
    connect(sckMail, &QSslSocket::bytesWritten, this, &clsSendMail::sckMail_SendProgress);
    connect(sckMail, &QSslSocket::encrypted, this, &clsSendMail::sckMail_Encrypted);
    connect(sckMail, &QSslSocket::sslErrors, this, &clsSendMail::sckMail_SslErrors);

    const int persistent = readNumber(QStringLiteral("PersistentSettings"), 0);
    if (persistent != 0) {
        from_ = readSetting(QStringLiteral("From"), QString());
        fromDisplayName_ = readSetting(QStringLiteral("FromDisplayName"), QString());
        pop3Host_ = readSetting(QStringLiteral("Pop3Host"), QString());
        smtpHost_ = readSetting(QStringLiteral("RemoteHost"), QString());
        smtpPort_ = readNumber(QStringLiteral("RemotePort"), 25);
        smtpHostValidation_ = readNumber(QStringLiteral("SMTPHostValidation"), 3);
        emailValidation_ = readNumber(QStringLiteral("EmailValidation"), 1);
        connectTimeout_ = readNumber(QStringLiteral("ConnectTimeout"), 40);
        messageTimeout_ = readNumber(QStringLiteral("MessageTimeout"), 60);
        connectRetry_ = readNumber(QStringLiteral("ConnectRetry"), 4);
        encodeType_ = readNumber(QStringLiteral("EncodeType"), 0);
        userName_ = readSetting(QStringLiteral("Username"), QString());
        useAuthentication_ = readTruth(QStringLiteral("UseAuthentication"), false);
        usePopAuthentication_ = readTruth(QStringLiteral("UsePopAuthentication"), false);
        maxRecipients_ = readNumber(QStringLiteral("MaxRecipients"), 100);
        persistentSettings_ = persistent;
    }
    if (maxRecipients_ < 1) maxRecipients_ = 100;
    timeZoneText_ = mailcompose::timeZoneTextAt(sysclock::now());
}

clsSendMail::~clsSendMail() {
    if (socketState() != SocketState::Closed) CloseConnection();
}

// ---------------------------------------------------------------------------
// Settings store

void clsSendMail::saveSetting(const QString& key, const QString& value) const {
    if (persistentSettings_ == 0) return;
    registry::Key k;
    if (registry::createKey(registry::Hive::CurrentUser, kSettingsKey, &k) != registry::Success) return;
    registry::setValue(k, key, registry::RegSz, registry::stringData(value));
    registry::closeKey(&k);
}

QString clsSendMail::readSetting(const QString& key, const QString& defaultValue) const {
    registry::Key k;
    if (registry::openKey(registry::Hive::CurrentUser, kSettingsKey, registry::Access::Read, &k) != registry::Success)
        return defaultValue;
    quint32 type = 0, size = 0;
    QString result = defaultValue;
    if (registry::queryValue(k, key, &type, &size) == registry::Success && type == registry::RegSz) {
        QByteArray data;
        if (registry::queryValue(k, key, &type, &size, &data) == registry::Success) result = registry::textOfData(data);
    }
    registry::closeKey(&k);
    return result;
}

int clsSendMail::readNumber(const QString& key, int defaultValue) const {
    bool ok = false;
    const int v = readSetting(key, QString::number(defaultValue)).trimmed().toInt(&ok);
    return ok ? v : defaultValue;
}

bool clsSendMail::readTruth(const QString& key, bool defaultValue) const {
    const QString text = readSetting(key, truth(defaultValue)).trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? v != 0 : defaultValue;
}

// ---------------------------------------------------------------------------
// Error list

void clsSendMail::addError(const QString& text) {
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
        errorList_.clear();
        failed_ = true;
        return;
    }
    QString explanation;
    for (const QString& e : std::as_const(errorList_)) explanation += e + kCrLf;
    errorList_.clear();
    reported_ = true;
    // A server may echo what it was sent, the password among it.
    emit SendFailed(mailcompose::maskSecret(explanation, password_));
    failed_ = true;
    // A socket event does not wait for the goodbye (its own socket would not announce
    // the reply): the wait that is running closes the connection when it ends.
    if (socketState() != SocketState::Closed) {
        if (inSocketEvent_)
            closePending_ = true;
        else
            CloseConnection();
    }
    wake();
}

void clsSendMail::ReportTimeout() {
    addError(kErrTimeout);
    ReportFailure();
}

bool clsSendMail::ValidateAddressList(const QString& list, const QString& errorText) {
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
    if (value.isEmpty()) return {};
    if (delimiter_.isEmpty()) return {value};
    return value.split(delimiter_);
}

QStringList clsSendMail::cleanList(const QString& value) const {
    QStringList list = splitList(value);
    for (QString& e : list) {
        e = trimBlanks(e);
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
    attachmentNames_ = QStringList(attachmentCount_, QString());
    attachmentEmbedded_ = QList<bool>(attachmentCount_, false);
    attachmentBytes_ = 0;
    attachmentNameLength_ = 0;
    for (int i = 0; i < attachmentCount_; ++i) {
        const QFileInfo info(attachmentPaths_[i]);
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
    from_ = trimBlanks(value);
    ValidateAddressList(value, kErrSender);
    saveSetting(QStringLiteral("From"), value);
}

void clsSendMail::setFromDisplayName(const QString& value) {
    fromDisplayName_ = trimBlanks(value);
    saveSetting(QStringLiteral("FromDisplayName"), value);
}

void clsSendMail::setMaxRecipients(int value) {
    maxRecipients_ = clampAbs(value);
    saveSetting(QStringLiteral("MaxRecipients"), QString::number(maxRecipients_));
}

void clsSendMail::setMessage(const QString& value) {
    message_ = mailcompose::PrepareMessageText(value);
    hasEightBitText_ = mailcompose::hasEightBit(message_);
}

void clsSendMail::setMessageTimeout(int value) {
    messageTimeout_ = clampAbs(value);
    saveSetting(QStringLiteral("MessageTimeout"), QString::number(messageTimeout_));
}

void clsSendMail::setPassword(const QString& value) { password_ = value; }

void clsSendMail::setPersistentSettings(bool value) {
    persistentSettings_ = value ? -1 : 0;
    saveSetting(QStringLiteral("PersistentSettings"), truth(value));
}

void clsSendMail::setPriority(int value) {
    priority_ = value;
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

void clsSendMail::setReplyToAddress(const QString& value) { replyTo_ = trimBlanks(value); }

void clsSendMail::setPOP3Host(const QString& value) {
    QString v = value;
    v.remove(QChar(0));
    const mailchecks::HostCheck c = mailchecks::checkHost(v, smtpHostValidation_);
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
    saveSetting(QStringLiteral("UseAuthentication"), truth(value));
}

void clsSendMail::setUsePopAuthentication(bool value) {
    usePopAuthentication_ = value;
    saveSetting(QStringLiteral("UsePopAuthentication"), truth(value));
}

void clsSendMail::setUserName(const QString& value) {
    userName_ = value;
    saveSetting(QStringLiteral("Username"), value);
}

// ---------------------------------------------------------------------------
// Public operations

bool clsSendMail::Connect() {
    if (active_) return false;
    keepOpen_ = true;
    reported_ = false;
    const Raised active(active_);
    const bool connected = ConnectToServer();
    runPendingClose();
    return connected;
}

void clsSendMail::Disconnect() {
    keepOpen_ = false;
    CloseConnection();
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

void clsSendMail::Cancel() {
    if (!active_ || failed_) return;
    // No goodbye: its wait would keep the user waiting for what they gave up on.
    {
        const Raised own(ownClose_);
        sckMail->abort();
    }
    socketError_ = false;
    connected_ = false;
    tlsPeer_.clear();
    inBuffer_.clear();
    addError(kErrCancelled);
    ReportFailure();
}

QString clsSendMail::DecodeBase64String(const QString& str2Decode) const {
    return mailcompose::DecodeBase64String(str2Decode);
}

void clsSendMail::Send() {
    // The waits serve the interface, so a window's handler may call again meanwhile:
    // a second sending over the one connection would mix two dialogues.
    if (active_) return;
    reported_ = false;
    const Raised active(active_);
    bool succeeded = false;
    try {
        if (from_.isEmpty()) addError(kErrSender);
        if (asHtml_ && encodeType_ == 1) addError(kErrHtml);
        const qsizetype total = recipients_.size() + cc_.size() + bcc_.size();
        if (total == 0) addError(kErrNoRecipient);
        if (total > maxRecipients_) addError(kErrTooMany);
        if (!recipients_.isEmpty()) recipientNames_.resize(recipients_.size());
        if (!cc_.isEmpty()) ccNames_.resize(cc_.size());
        if (!errorList_.isEmpty()) {
            ReportFailure();
            return;
        }

        related_ = false;
        if (attachmentCount_ > 0 && asHtml_)
            related_ = mailcompose::EmbedImages(message_, attachmentNames_, attachmentEmbedded_);
        sizeEstimate_ = EstimateMessageSize();
        failed_ = false;

        bool ready = socketState() == SocketState::Connected;
        if (!ready) ready = ConnectToServer();
        if (ready) {
            bytesSent_ = 0;
            lastPercent_ = -1;
            emit Status(QStringLiteral("Sending Sender Information..."));
            replyReceived_ = false;
            // 8-bit text is marked as such to a server that takes it (RFC 6152).
            sendText(QStringLiteral("MAIL FROM: <") + commandArgument(from_) + QStringLiteral(">") +
                     (eightBitMime_ && bodyHasEightBit() ? QStringLiteral(" BODY=8BITMIME") : QString()));
            bool ok = WaitForResponse(replyReceived_, messageTimeout_, true) && !failed_;
            if (ok) emit Status(QStringLiteral("Sending Recipient Information..."));
            for (const QStringList* list : {&recipients_, &cc_, &bcc_}) {
                for (const QString& address : *list) {
                    if (!ok) break;
                    replyReceived_ = false;
                    sendText(QStringLiteral("RCPT TO: <") + commandArgument(trimBlanks(address)) + QStringLiteral(">"));
                    ok = WaitForResponse(replyReceived_, messageTimeout_, true) && !failed_;
                }
            }
            if (ok) {
                emit Status(QStringLiteral("Sending Message..."));
                dataReady_ = false;
                sendText(QStringLiteral("DATA"));
                ok = WaitForResponse(dataReady_, messageTimeout_, true) && !failed_;
            }
            if (ok) {
                replyReceived_ = false;
                ok = writeMessage() && !failed_;
            }
            if (ok) {
                sendText(QStringLiteral("."));
                // Success needs the server's acceptance of this message and no failure
                // reported on the way.
                succeeded = WaitForResponse(replyReceived_, messageTimeout_, true) && !failed_;
            }
        }
    } catch (const Failure& e) {
        addError(e.description());
        ReportFailure();
    } catch (const std::exception& e) {
        addError(QString::fromLocal8Bit(e.what()));
        ReportFailure();
    }

    runPendingClose();
    if (succeeded) {
        emit Progress(100);
        emit Status(QStringLiteral("Transmission Complete..."));
        if (!keepOpen_) CloseConnection();
        emit SendSuccesful();
        return;
    }
    // Every way a Send can end without success is reported, so that the caller never
    // takes silence for a sent message.
    if (!reported_) {
        if (errorList_.isEmpty()) addError(kErrTimeout);
        ReportFailure();
    }
}

// ---------------------------------------------------------------------------
// Session

bool clsSendMail::ConnectToServer() {
    try {
        if (socketState() == SocketState::Connected) return true;
        if (socketState() != SocketState::Closed) closeSocket();

        if (smtpHost_.isEmpty()) {
            smtpHost_ = MXQuery(QString());
            if (smtpHost_.isEmpty()) {
                addError(kErrSmtpHost);
                return false;
            }
        }

        if (usePopAuthentication_) {
            emit Status(QStringLiteral("Connecting to POP3 Server (") + pop3Host_ + QStringLiteral(")..."));
            failed_ = false;
            connected_ = false;
            popDone_ = false;
            popStep_ = 0;
            popStlsOffered_ = false;
            if (pop3Host_.isEmpty()) {
                addError(kErrPop3Host);
                ReportFailure();
                return false;
            }
            const Raised pop3(inPop3_);
            if (!connectSocket(pop3Host_, pop3Port_)) return false;
            // A POP3 server that hangs up ends this wait at once.
            WaitForResponse(popDone_, connectTimeout_, false);
            closeSocket();
            if (failed_) return false;
            // A POP3 server that did not finish its dialogue in time does not stop the
            // send, but its log-on is not announced as a success either.
            if (popDone_) emit Status(QStringLiteral("POP3 Authentication Successful..."));
        }

        replyReceived_ = dataReady_ = authLoginOffered_ = loginAccepted_ = failed_ = connected_ = false;
        if (socketState() != SocketState::Closed) closeSocket();
        emit Status(QStringLiteral("Connecting to SMTP Server (") + smtpHost_ + QStringLiteral(")..."));
        if (!connectSocket(smtpHost_, smtpPort_)) return false;

        WaitForResponse(replyReceived_, connectTimeout_, false);
        if (socketState() != SocketState::Connected || failed_ || !connected_ || !replyReceived_) {
            if (!failed_) ReportTimeout();
            return false;
        }

        emit Status(QStringLiteral("Initializing Communications..."));
        if (!greet()) return false;

        // Encryption before anything else, the log-on above all, to a server that
        // offers it; then the server is greeted again and what it offered before is
        // forgotten (RFC 3207).
        if (starttlsOffered_) {
            emit Status(QStringLiteral("Securing Connection..."));
            replyReceived_ = false;
            sendText(QStringLiteral("STARTTLS"));
            if (!WaitForResponse(replyReceived_, connectTimeout_, true) || failed_) return false;
            if (!beginTls(smtpHost_)) return false;
            waitUntil([this] { return encrypted_ || failed_ || socketState() == SocketState::Closed; },
                      qint64(connectTimeout_) * 1000);
            if (!encrypted_) {
                if (!failed_) {
                    const QString reason = socketState() == SocketState::Closed
                                               ? QStringLiteral("the server closed the connection.")
                                               : QStringLiteral("the server did not answer in time.");
                    addError(tlsFailure(reason));
                    // A half-made encryption carries no goodbye.
                    closeSocket();
                    ReportFailure();
                }
                return false;
            }
            if (failed_ || !greet()) return false;
        }

        if (useAuthentication_) {
            WaitForResponse(authLoginOffered_, 5, false);
            if (failed_) return false;
            if (authLoginOffered_) {
                emit Status(QStringLiteral("Sending Login Authentication..."));
                // Mechanism names are capitals (RFC 4954); some servers know no other.
                authStep_ = 1;
                sendText(QStringLiteral("AUTH LOGIN"));
                WaitForResponse(loginAccepted_, 5, false);
                authStep_ = 0;
                if (!loginAccepted_) {
                    emit Status(kLoginFailed);
                    if (!reported_) addError(kLoginFailed);
                    failed_ = true;
                    return false;
                }
                emit Status(QStringLiteral("Host Login OK!"));
                if (failed_) return false;
            } else {
                emit Status(QStringLiteral("Login Not Supported by Host, Continuing..."));
            }
        }
        return true;
    } catch (const Failure& e) {
        emit Status(QStringLiteral("Connect error: ") + mailcompose::maskSecret(e.description(), password_));
        addError(e.description());
        return false;
    } catch (const std::exception& e) {
        const QString d = QString::fromLocal8Bit(e.what());
        emit Status(QStringLiteral("Connect error: ") + mailcompose::maskSecret(d, password_));
        addError(d);
        return false;
    }
}

// EHLO always, so that the server can say what it offers (STARTTLS, 8BITMIME); without
// a log-on, which needs EHLO, a server that does not know EHLO gets HELO after all.
bool clsSendMail::greet() {
    const qsizetype at = from_.indexOf(QLatin1Char('@'));
    const QString domain = commandArgument(at >= 0 ? from_.mid(at + 1) : from_);
    replyReceived_ = ehloRefused_ = false;
    starttlsOffered_ = eightBitMime_ = authLoginOffered_ = false;
    ehloPending_ = true;
    sendText(QStringLiteral("EHLO ") + domain);
    const bool answered = WaitForResponse(replyReceived_, connectTimeout_, true) && !failed_;
    ehloPending_ = false;
    if (!answered) return false;
    if (!ehloRefused_) return true;
    replyReceived_ = false;
    sendText(QStringLiteral("HELO ") + domain);
    return WaitForResponse(replyReceived_, connectTimeout_, true) && !failed_;
}

bool clsSendMail::beginTls(const QString& host) {
    if (!QSslSocket::supportsSsl()) {
        tlsPeer_ = host;
        addError(
            tlsFailure(QStringLiteral("this computer has no TLS support (Qt's OpenSSL plug-in or libssl is "
                                      "missing).")));
        tlsPeer_.clear();
        ReportFailure();
        return false;
    }
    // Whatever came after the server's go-ahead came unencrypted: it is no reply.
    inBuffer_.clear();
    sckMail->readAll();
    encrypted_ = false;
    sslErrors_.clear();
    tlsPeer_ = host;
    sckMail->setPeerVerifyName(host);
    sckMail->startClientEncryption();
    return true;
}

QString clsSendMail::tlsFailure(const QString& reason) const {
    return QStringLiteral("The connection to ") + tlsPeer_ +
           QStringLiteral(" could not be secured (TLS), so nothing was sent: ") + reason +
           QStringLiteral(
               " If this is the hotel's own mail server, its certificate must be added to this "
               "computer's trusted certificates, and the SMTP host must be the name the certificate "
               "is for (see Help).");
}

bool clsSendMail::bodyHasEightBit() const {
    if (hasEightBitText_) return true;
    // The plain form carries the attachments' names in its body.
    if (encodeType_ == 1)
        for (const QString& name : attachmentNames_)
            if (mailcompose::hasEightBit(name)) return true;
    return false;
}

// Up to ConnectRetry tries of ConnectTimeout seconds each; a new connection is started
// only while the socket is closed. False when a failure was reported meanwhile.
bool clsSendMail::connectSocket(const QString& host, int port) {
    for (int i = 0; i < connectRetry_; ++i) {
        if (socketState() == SocketState::Connected) {
            connected_ = true;
            break;
        }
        connected_ = false;
        if (socketState() == SocketState::Closed) {
            inBuffer_.clear();
            quitSent_ = false;
            hungUp_ = false;
            encrypted_ = false;
            tlsPeer_.clear();
            sckMail->connectToHost(host, static_cast<quint16>(port));
        }
        WaitForResponse(connected_, connectTimeout_, false);
        if (connected_) break;
        if (failed_) return false;
        if (socketState() == SocketState::Error) closeSocket();
    }
    return true;
}

void clsSendMail::CloseConnection() {
    if (closing_) return;
    const Raised closing(closing_);
    closePending_ = false;
    try {
        if (socketState() == SocketState::Closed) return;
        emit Status(QStringLiteral("Closing Connection..."));
        if (socketState() == SocketState::Connected) {
            replyReceived_ = false;
            quitSent_ = true;
            sendText(QStringLiteral("QUIT"));
            // The goodbye is waited for also after a failure.
            waitUntil([this] { return replyReceived_ || socketState() != SocketState::Connected; }, 2000);
        }
    } catch (const Failure&) {
        // A goodbye that cannot be sent changes nothing: the connection is closed next.
    }
    closeSocket();
}

bool clsSendMail::WaitForResponse(const bool& flag, int seconds, bool report) {
    if (seconds < 1) return false;
    if (flag) return true;
    // A failure already reported ends the wait without a second report of a time-out
    // that the failure's own handling used up.
    if (failed_) return false;
    waitUntil([&] { return flag || failed_ || socketState() == SocketState::Closed; }, qint64(seconds) * 1000);
    if (flag) return true;
    if (failed_) return false;
    // Nothing more can come over a connection that is gone: a server that hung up is
    // not waited for until the time-out. What it said before it went (a "421" says
    // why) is read first.
    if (socketState() == SocketState::Closed) {
        handleReplies();
        if (flag) return true;
        if (hungUp_ && !failed_) {
            addError(kErrClosed);
            ReportFailure();
        }
        return false;
    }
    if (report) ReportTimeout();
    return false;
}

bool clsSendMail::waitUntil(const std::function<bool()>& done, qint64 milliseconds) {
    LocalWait wait(done);
    wait.wakeOn(sckMail, &QSslSocket::connected);
    wait.wakeOn(sckMail, &QSslSocket::readyRead);
    wait.wakeOn(sckMail, &QSslSocket::disconnected);
    wait.wakeOn(sckMail, &QSslSocket::errorOccurred);
    wait.wakeOn(sckMail, &QSslSocket::bytesWritten);
    wait.wakeOn(sckMail, &QSslSocket::encryptedBytesWritten);
    wait.wakeOn(sckMail, &QSslSocket::encrypted);
    LocalWait* const outer = currentWait_;
    currentWait_ = &wait;
    // Replies that came in while a socket event was being handled raise no signal of
    // their own.
    pumpSocket();
    const bool met = wait.run(milliseconds);
    currentWait_ = outer;
    runPendingClose();
    return met;
}

void clsSendMail::wake() {
    if (currentWait_) currentWait_->check();
}

void clsSendMail::runPendingClose() {
    if (!closePending_ || inSocketEvent_ || closing_) return;
    closePending_ = false;
    if (socketState() != SocketState::Closed) CloseConnection();
}

bool clsSendMail::writeMessage() {
    mailcompose::Header h;
    QString host;
    const QHostAddress local = sckMail->localAddress();
    bool v4 = false;
    const quint32 ip = local.toIPv4Address(&v4);
    if (v4) host = modMXQuery::GetHostNameFromIP(QHostAddress(ip).toString());
    if (host.isEmpty()) host = smtpHost_;
    const QDateTime now = sysclock::now();
    h.messageId = mailcompose::messageId(now.toUTC(), host);
    h.from = from_;
    h.fromDisplayName = fromDisplayName_;
    h.recipients = recipients_;
    h.recipientNames = recipientNames_;
    h.cc = cc_;
    h.ccNames = ccNames_;
    h.subject = subject_;
    h.replyTo = replyTo_;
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
    h.quotedPrintable = h.eightBit && !eightBitMime_;
    quotedPrintable_ = h.quotedPrintable;
    h.contentBase = contentBase_;

    sendBytes(mailcompose::headerLines(h));
    if (quotedPrintable_)
        sendBytes(mailcompose::quotedPrintable(mailcompose::toWire(mailcompose::unstuffed(message_) + kCrLf)));
    else
        sendBytes(mailcompose::toWire(message_ + kCrLf));
    if (attachmentCount_ > 0) sendBytes("\r\n");
    for (int i = 0; i < attachmentCount_; ++i) {
        const QString& name = attachmentNames_[i];
        emit Status((attachmentEmbedded_.value(i) ? QStringLiteral("Sending Embedded File, ")
                                                  : QStringLiteral("Sending Attachment, ")) +
                    name + QStringLiteral("..."));
        if (h.mime) {
            sendBytes(mailcompose::mimeAttachmentHead(h.boundary, name, attachmentEmbedded_.value(i) && related_));
            if (!SendFile(attachmentPaths_[i], 0)) return false;
            sendBytes("\r\n");
        } else {
            // The whole plain body is in the one transfer encoding.
            auto body = [this](const QByteArray& b) { return quotedPrintable_ ? mailcompose::quotedPrintable(b) : b; };
            sendBytes(body(mailcompose::uuBegin(name)));
            if (!SendFile(attachmentPaths_[i], 1)) return false;
            sendBytes(body(mailcompose::uuEnd()));
        }
        if (!waitForSendBuffer()) return false;
    }
    if (h.multipart) sendBytes(mailcompose::toWire(QStringLiteral("--") + h.boundary + QStringLiteral("--\r\n")));
    return true;
}

bool clsSendMail::SendFile(const QString& path, int mode) {
    QFile file(path);
    try {
        if (!file.open(QIODevice::ReadOnly)) throw Failure(file.errorString());
        qint64 remaining = file.size();
        int lines = 0;
        while (remaining > 0) {
            if (mode == 1) {
                const QByteArray chunk = file.read(45);
                if (chunk.isEmpty()) throw Failure(file.errorString());
                remaining -= chunk.size();
                if (socketState() != SocketState::Connected) throw Failure(hungUp_ ? kErrClosed : kErrSocket);
                const QByteArray uu = mailcompose::uuLines(chunk);
                sendBytes(quotedPrintable_ ? mailcompose::quotedPrintable(uu) : uu);
                // The buffer is held from growing while the server takes its time.
                if (++lines % 50 == 0 && !waitForSendBuffer()) return false;
            } else if (mode == 0) {
                chunkSent_ = false;
                const QByteArray chunk = file.read(11400);
                if (chunk.isEmpty()) throw Failure(file.errorString());
                remaining -= chunk.size();
                if (socketState() != SocketState::Connected) throw Failure(hungUp_ ? kErrClosed : kErrSocket);
                sendBytes(mailcompose::EncodeBase64Bytes(chunk));
                WaitForResponse(chunkSent_, 2, false);
                if (failed_) return false;
            } else {
                break;
            }
        }
    } catch (const Failure& e) {
        addError(e.description());
        ReportFailure();
        return false;
    }
    return !failed_;
}

// No further attachment is written while more than 4096 bytes wait in the socket's
// buffer; the time-out counts from the buffer's last progress.
bool clsSendMail::waitForSendBuffer() {
    while (!failed_ && unsentBytes() > 4096) {
        bytesUnsent_ = unsentBytes();
        const qint64 noted = bytesUnsent_;
        const bool moved = waitUntil(
            [this, noted] { return failed_ || unsentBytes() != noted || socketState() != SocketState::Connected; },
            qint64(messageTimeout_) * 1000);
        if (!moved && !failed_) {
            ReportTimeout();
            return false;
        }
    }
    return !failed_;
}

// Bytes written but not yet handed to the network: before encryption and after it.
qint64 clsSendMail::unsentBytes() const { return sckMail->bytesToWrite() + sckMail->encryptedBytesToWrite(); }

qint64 clsSendMail::EstimateMessageSize() const {
    qint64 n = from_.size() + 93;
    if (useAuthentication_) {
        n += from_.size() + 25;
        if (!userName_.isEmpty()) n += userName_.size() * 4 / 3;
        if (!password_.isEmpty()) n += password_.size() * 4 / 3;
    }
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

void clsSendMail::sendText(const QString& text) { sendBytes(mailcompose::toWire(text + kCrLf)); }

void clsSendMail::sendBytes(const QByteArray& bytes) {
    if (socketState() != SocketState::Connected) throw Failure(hungUp_ ? kErrClosed : kErrSocket);
    if (sckMail->write(bytes) != bytes.size()) throw Failure(sckMail->errorString());
}

// An argument of an SMTP or POP3 command: a line break in it would end the command
// and start another.
QString clsSendMail::commandArgument(const QString& text) const { return mailcompose::headerSafe(text); }

// ---------------------------------------------------------------------------
// Socket

clsSendMail::SocketState clsSendMail::socketState() const {
    if (socketError_) return SocketState::Error;
    switch (sckMail->state()) {
    case QAbstractSocket::UnconnectedState: return SocketState::Closed;
    case QAbstractSocket::ConnectedState: return SocketState::Connected;
    default: return SocketState::Other;
    }
}

void clsSendMail::closeSocket() {
    // What was written last (a QUIT) still goes out before the socket is dropped.
    if (sckMail->state() == QAbstractSocket::ConnectedState) sckMail->flush();
    {
        const Raised own(ownClose_);
        sckMail->abort();
    }
    socketError_ = false;
    connected_ = false;
    encrypted_ = false;
    tlsPeer_.clear();
    inBuffer_.clear();
}

// Replies that arrived while the data handler itself was running (the socket raises
// no nested arrival) are handled here.
void clsSendMail::pumpSocket() {
    if (sckMail->bytesAvailable() > 0) sckMail_DataArrival();
}

// One complete reply from the buffer: a line, or the lines of a multi-line reply up to
// its last ("250-..." continues, "250 ..." ends). Empty while incomplete.
QByteArray clsSendMail::takeReply() {
    qsizetype at = 0;
    while (true) {
        const qsizetype nl = inBuffer_.indexOf('\n', at);
        if (nl < 0) {
            // A server that never ends its line is not waited for without bound.
            if (inBuffer_.size() > (1 << 20)) {
                QByteArray all = inBuffer_;
                inBuffer_.clear();
                return all;
            }
            return {};
        }
        const QByteArray line = inBuffer_.mid(at, nl - at);
        const bool continues = line.size() >= 4 && std::isdigit(static_cast<unsigned char>(line[0])) &&
                               std::isdigit(static_cast<unsigned char>(line[1])) &&
                               std::isdigit(static_cast<unsigned char>(line[2])) && line[3] == '-';
        at = nl + 1;
        if (!continues) {
            const QByteArray reply = inBuffer_.left(at);
            inBuffer_.remove(0, at);
            return reply;
        }
    }
}

void clsSendMail::handleReply(const QByteArray& bytes) {
    const QString text = mailcompose::fromWire(bytes);
    const QString code = text.left(3).toUpper();
    QString plain = text;
    while (plain.endsWith(QLatin1Char('\n')) || plain.endsWith(QLatin1Char('\r'))) plain.chop(1);

    // The POP3 server's capabilities, one a line up to a "." line.
    if (inPop3_ && popStep_ == kPopCapaList) {
        if (plain == QLatin1String(".")) {
            if (popStlsOffered_) {
                popStep_ = kPopStls;
                sendText(QStringLiteral("STLS"));
            } else {
                sendPopUser();
            }
        } else if (plain.trimmed().compare(QLatin1String("STLS"), Qt::CaseInsensitive) == 0) {
            popStlsOffered_ = true;
        }
        return;
    }

    if (code == QLatin1String("220") || code == QLatin1String("221") || code == QLatin1String("251")) {
        replyReceived_ = true;
    } else if (code == QLatin1String("250")) {
        replyReceived_ = true;
        if (text.contains(QLatin1String("auth"), Qt::CaseInsensitive) &&
            text.contains(QLatin1String("login"), Qt::CaseInsensitive))
            authLoginOffered_ = true;
        if (ehloPending_) {
            // The lines after the first name one extension each (RFC 5321 4.1.1.1).
            const QStringList lines = plain.split(QLatin1Char('\n'));
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QString keyword = lines[i].mid(4).trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
                if (keyword == QLatin1String("STARTTLS")) starttlsOffered_ = true;
                if (keyword == QLatin1String("8BITMIME")) eightBitMime_ = true;
            }
        }
    } else if (code == QLatin1String("235")) {
        loginAccepted_ = true;
    } else if (code == QLatin1String("334")) {
        // AUTH LOGIN's first prompt asks for the user name and its second for the
        // password, however the server words them. The password goes out nowhere else:
        // a further prompt cancels the log-on, and a prompt outside it is a fault.
        // Each answer is one line: a long value wrapped at 76 characters would be read
        // as two answers; an empty value is an empty answer, refused at once.
        auto answer = [this](const QString& v) {
            sendBytes(mailcompose::base64OneLine(mailcompose::toWire(v)) + "\r\n");
        };
        if (authStep_ == 1) {
            authStep_ = 2;
            answer(userName_);
        } else if (authStep_ == 2) {
            authStep_ = 3;
            answer(password_);
        } else if (authStep_ == 3) {
            authStep_ = 0;
            sendBytes("*\r\n");
        } else {
            addError(plain);
            ReportFailure();
        }
    } else if (code == QLatin1String("354")) {
        dataReady_ = true;
    } else if (code == QLatin1String("211") || code == QLatin1String("214")) {
    } else if (code == QLatin1String("+OK")) {
        switch (popStep_) {
        case 0:
            // What the server offers, STLS above all, before the log-on (RFC 2595).
            popStep_ = kPopCapa;
            sendText(QStringLiteral("CAPA"));
            break;
        case kPopCapa: popStep_ = kPopCapaList; break;
        case kPopStls:
            popStep_ = kPopTls;
            beginTls(pop3Host_);
            break;
        case kPopTls: break;
        case 1:
            sendText(QStringLiteral("PASS ") + commandArgument(password_));
            ++popStep_;
            break;
        case 2:
            quitSent_ = true;
            sendText(QStringLiteral("QUIT"));
            ++popStep_;
            break;
        default:
            popDone_ = true;
            popStep_ = 0;
            break;
        }
    } else if (code == QLatin1String("-ER") && popStep_ == kPopCapa) {
        // A server that knows no CAPA offers nothing: the log-on as it always was.
        sendPopUser();
    } else if (code == QLatin1String("-ER")) {
        popDone_ = false;
        popStep_ = 0;
        failed_ = true;
        addError(plain);
        ReportFailure();
    } else if (ehloPending_ && !useAuthentication_ &&
               (code == QLatin1String("500") || code == QLatin1String("501") || code == QLatin1String("502") ||
                code == QLatin1String("504") || code == QLatin1String("550"))) {
        // No EHLO here: the greeting goes as HELO (RFC 5321 3.2).
        ehloRefused_ = true;
        replyReceived_ = true;
    } else {
        addError(plain);
        ReportFailure();
    }
}

void clsSendMail::sendPopUser() {
    popStep_ = 1;
    sendText(QStringLiteral("USER ") + commandArgument(userName_));
}

void clsSendMail::sckMail_Connect() { connected_ = true; }

void clsSendMail::sckMail_Close() {
    const Raised event(inSocketEvent_);
    connected_ = false;
    // Not after our own goodbye or close, and the POP3 log-on's socket is its own.
    if (!ownClose_ && !quitSent_ && !inPop3_) hungUp_ = true;
}

void clsSendMail::sckMail_DataArrival() {
    if (socketState() != SocketState::Connected) return;
    const Raised event(inSocketEvent_);
    handleReplies();
}

void clsSendMail::handleReplies() {
    if (sckMail->isOpen()) inBuffer_ += sckMail->readAll();
    // While connected, every reply is handled until one closes the connection; after a
    // hang-up, the replies that came before it until one of them is reported.
    const bool open = socketState() == SocketState::Connected;
    while (open ? socketState() == SocketState::Connected : !failed_) {
        const QByteArray reply = takeReply();
        if (reply.isEmpty()) break;
        try {
            handleReply(reply);
        } catch (const Failure& e) {
            // An answer that could not be sent ends the sending, said once.
            if (!failed_) {
                addError(e.description());
                ReportFailure();
            }
        }
        // After a failure nothing more of this dialogue is looked at.
        if (failed_) break;
    }
}

void clsSendMail::sckMail_Error() {
    // A server closing its end is a close, not an error.
    if (sckMail->error() == QAbstractSocket::RemoteHostClosedError) return;
    const Raised event(inSocketEvent_);
    socketError_ = true;
    if (!tlsPeer_.isEmpty() && !encrypted_) {
        // One message that says the connection could not be secured, and why.
        QString reason = sslErrors_.isEmpty() ? sckMail->errorString() : sslErrors_.join(QStringLiteral("; "));
        if (!reason.endsWith(QLatin1Char('.'))) reason += QLatin1Char('.');
        addError(tlsFailure(reason));
        tlsPeer_.clear();
    } else {
        addError(sckMail->errorString());
    }
    ReportFailure();
}

void clsSendMail::sckMail_SslErrors(const QList<QSslError>& errors) {
    // Nothing is ignored: the handshake fails after this and the error says why.
    for (const QSslError& e : errors) sslErrors_ << e.errorString();
}

void clsSendMail::sckMail_Encrypted() {
    const Raised event(inSocketEvent_);
    encrypted_ = true;
    tlsPeer_.clear();
    if (inPop3_ && popStep_ == kPopTls) {
        try {
            sendPopUser();
        } catch (const Failure&) {
            // The log-on before sending only ends its own wait when the server goes.
        }
    }
}

void clsSendMail::sckMail_SendProgress(qint64 bytes) {
    const Raised event(inSocketEvent_);
    bytesSent_ += bytes;
    chunkSent_ = true;
    int percent = 0;
    if (sizeEstimate_ > 0)
        percent = static_cast<int>(std::min<qint64>(100, std::llround(double(bytesSent_) / double(sizeEstimate_) * 100)));
    if (percent != lastPercent_) {
        lastPercent_ = percent;
        if (socketState() == SocketState::Connected) emit Progress(percent);
    }
    bytesUnsent_ = sckMail->bytesToWrite();
}
