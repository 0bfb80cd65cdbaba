#pragma once
// The program's own SMTP mail client. The caller sets the properties (sender,
// recipients, subject, text, attachments, server and its options), calls Send, which
// returns when the sending has ended, and learns the outcome through the signals:
// SendSuccesful, or SendFailed with the explanation (every error gathered, each
// followed by CR LF), with Status texts at each step and Progress percentages on the
// way. Every Send that does not succeed raises SendFailed exactly once; no explanation
// or status shows the password, in clear or in base64, in any case.
//
// The message is MIME (EncodeType 0) or plain text with UUencoded attachments (1);
// the server is SMTPHost, or the mail exchanger of the machine's own domain when that
// is empty; an optional POP3 log-on runs first. A server that offers STARTTLS (POP3:
// STLS) gets it before any log-on, with its certificate verified against the system's
// trust store and the host name; a log-on goes only over an encrypted connection or
// one that stays on this computer. The dialogue itself is mail::Session, driven from
// the socket's signals: each wait for the server runs one local event loop woken by
// them, so the interface keeps being served and the object must outlive Send.
//
// With PersistentSettings true the settings are kept in the user's settings store
// (application "Quillmere", section "Settings") and read back by new objects.
#include "domain/mail/mailsession.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslError>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <initializer_list>
#include <memory>

class LocalWait;
class QSslSocket;

class clsSendMail : public QObject {
    Q_OBJECT
public:
    explicit clsSendMail(QObject* parent = nullptr);
    ~clsSendMail() override;

    // Properties. List properties are set as one text split at the Delimiter and read
    // back joined with it.
    bool AsHTML() const { return asHtml_; }
    void setAsHTML(bool value);
    QString Attachment() const;
    void setAttachment(const QString& value);
    QString BccRecipient() const;
    void setBccRecipient(const QString& value);
    QString CcDisplayName() const;
    void setCcDisplayName(const QString& value);
    QString CcRecipient() const;
    void setCcRecipient(const QString& value);
    int ConnectRetry() const { return connectRetry_; }
    void setConnectRetry(int value);  // 1 to 20
    int ConnectTimeout() const { return connectTimeout_; }
    void setConnectTimeout(int value);  // seconds, 1 to 120
    QString ContentBase() const { return contentBase_; }
    void setContentBase(const QString& value);
    QString Delimiter() const { return delimiter_; }
    void setDelimiter(const QString& value);
    int EmailAddressValidation() const { return emailValidation_; }
    void setEmailAddressValidation(int value);  // 1 checks the address lists
    int EncodeType() const { return encodeType_; }
    void setEncodeType(int value);  // 0 MIME, 1 plain with UUencoded attachments
    QString from() const { return from_; }
    void setFrom(const QString& value);
    QString FromDisplayName() const { return fromDisplayName_; }
    void setFromDisplayName(const QString& value);
    int MaxRecipients() const { return maxRecipients_; }
    void setMaxRecipients(int value);
    QString Message() const { return message_; }
    void setMessage(const QString& value);
    int MessageTimeout() const { return messageTimeout_; }
    void setMessageTimeout(int value);  // seconds
    QString password() const { return password_; }
    void setPassword(const QString& value);  // never saved
    bool PersistentSettings() const { return persistentSettings_ != 0; }
    void setPersistentSettings(bool value);
    int Priority() const { return priority_; }
    void setPriority(int value);  // 1 high, 3 normal, 5 low
    bool Receipt() const { return receipt_; }
    void setReceipt(bool value);
    QString Recipient() const;
    void setRecipient(const QString& value);
    QString RecipientDisplayName() const;
    void setRecipientDisplayName(const QString& value);
    QString ReplyToAddress() const { return replyTo_; }
    void setReplyToAddress(const QString& value);
    QString POP3Host() const { return pop3Host_; }
    void setPOP3Host(const QString& value);
    QString SMTPHost() const { return smtpHost_; }
    void setSMTPHost(const QString& value);
    int SMTPHostValidation() const { return smtpHostValidation_; }
    void setSMTPHostValidation(int value);  // 0 none, 1 domain rule, 2 echo, 3 resolution
    int SMTPPort() const { return smtpPort_; }
    void setSMTPPort(int value);
    QString Subject() const { return subject_; }
    void setSubject(const QString& value);
    bool UseAuthentication() const { return useAuthentication_; }
    void setUseAuthentication(bool value);  // AUTH LOGIN after EHLO
    bool UsePopAuthentication() const { return usePopAuthentication_; }
    void setUsePopAuthentication(bool value);  // POP3 log-on before SMTP
    QString userName() const { return userName_; }
    void setUserName(const QString& value);

    // Connects (and greets, and logs in) and keeps the connection open across Sends
    // until Disconnect.
    bool Connect();
    void Disconnect();
    QString GetContentType(const QString& strFile, const QString& strDefault) const;
    QString GetIPAddress(const QString& sHostName = QString()) const;
    QString GetIPHost() const;
    bool IsValidEmailAddress(const QString& AddressString) const;
    // The mail exchanger of the domain (the machine's own when empty); empty on
    // failure, whose description is raised as a Status.
    QString MXQuery(const QString& IPDomain);
    bool Ping(QString& Address, QString& RoundTripTime, QString& DataSize, bool& DataMatch) const;
    // A Send or Connect called while one of them is running on the object (from a
    // handler served during its waits) does nothing.
    void Send();
    // The user gave up on a running Send or Connect: the connection is dropped at once,
    // without a goodbye, and nothing more is sent. The outcome says what became of the
    // message: Stopped before the server had all of it (not sent), Unconfirmed when it
    // had all of it but had not yet said it took it, Sent when it had taken it (the Send
    // then still ends with SendSuccesful; in the other two with SendFailed "Sending
    // cancelled"); Ended when nothing was running or its failure had been reported.
    using Stop = mail::Session::Stop;
    Stop Cancel();
    void Shutdown();
    QString DecodeBase64String(const QString& str2Decode) const;

    // The POP3 server's port (110; tests point it at their own server).
    void setPOP3Port(int port) { pop3Port_ = port; }

signals:
    void SendSuccesful();
    void SendFailed(const QString& Explanation);
    void Status(const QString& Status);
    void Progress(int PercentComplete);

private:
    class Host;
    using State = mail::Session::State;

    // Error list.
    void addError(const QString& text);
    void removeError(const QString& text);
    void ReportFailure();
    bool ValidateAddressList(const QString& list, const QString& errorText);

    QStringList splitList(const QString& value) const;
    QStringList cleanList(const QString& value) const;
    QString join(const QStringList& list) const;

    void saveSetting(const QString& key, const QString& value) const;

    // The session's plan from the properties.
    mail::SessionPlan plan() const;
    // Opens the connection (POP3 log-on, greeting, log-on) when there is none; false
    // when it failed (then reported, or its error left in the list).
    bool openSession(bool thenSend);
    // Serves the interface until the session is in one of the states or Idle.
    void drive(std::initializer_list<State> until);
    // The goodbye, waited for.
    void closeSession();
    // Runs one local event loop until done() holds or the milliseconds have passed
    // (negative: until done); the socket's signals and the session's timer wake it.
    bool waitUntil(const std::function<bool()>& done, qint64 milliseconds);
    void wake();

    bool bodyHasEightBit() const;
    qint64 unsentBytes() const;
    // The message between DATA's go-ahead and the end of data; false when the sending
    // ended meanwhile.
    bool writeMessage();
    bool SendFile(const QString& path, int mode, bool quotedPrintable);
    bool waitForSendBuffer();
    bool writing() const { return session_.state() == State::Body; }
    qint64 EstimateMessageSize() const;
    void sendBytes(const QByteArray& bytes);
    QString commandArgument(const QString& text) const;

    // Socket events.
    void sckMail_DataArrival();
    void sckMail_Close();
    void sckMail_Error();
    void sckMail_SendProgress(qint64 bytes);

    // Properties.
    bool asHtml_ = false;
    QStringList bcc_, ccNames_, cc_, recipients_, recipientNames_;
    int connectRetry_ = 4;
    int connectTimeout_ = 40;
    QString contentBase_;
    QString delimiter_ = QStringLiteral(";");
    int emailValidation_ = 1;
    int encodeType_ = 0;
    QString from_;
    QString fromDisplayName_;
    int maxRecipients_ = 100;
    QString message_;
    int messageTimeout_ = 60;
    QString password_;
    int persistentSettings_ = 0;
    int priority_ = 3;
    bool receipt_ = false;
    QString replyTo_;
    QString pop3Host_;
    QString smtpHost_;
    int smtpHostValidation_ = 3;
    int smtpPort_ = 25;
    QString subject_;
    bool useAuthentication_ = false;
    bool usePopAuthentication_ = false;
    QString userName_;
    int pop3Port_ = 110;

    // Private state.
    QStringList errorList_;
    QStringList attachmentPaths_, attachmentNames_;
    QList<bool> attachmentEmbedded_;
    int attachmentCount_ = 0;
    qint64 attachmentBytes_ = 0;
    qint64 attachmentNameLength_ = 0;
    QString priorityText_;
    bool hasEightBitText_ = false;
    QString timeZoneText_;
    bool related_ = false;

    bool keepOpen_ = false;  // Connect keeps the connection across Sends
    bool active_ = false;    // a Send or Connect is running
    bool reported_ = false;  // SendFailed raised during the current Send
    qint64 bytesSent_ = 0;
    qint64 sizeEstimate_ = 0;
    qint64 writes_ = 0;  // bytesWritten signals so far
    int lastPercent_ = -1;

    QSslSocket* sckMail = nullptr;
    QList<QSslError> sslErrors_;  // why the server's certificate was refused
    QTimer sessionTimer_;
    std::unique_ptr<Host> host_;
    mail::Session session_;
    LocalWait* currentWait_ = nullptr;
};
