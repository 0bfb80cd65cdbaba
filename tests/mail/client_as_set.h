/*
 * Copies the mail client's properties, as its getters return them, into plain fields at one
 * moment, so a test can check what the window set on the client even after the client has changed
 * or gone. The constructor reads each getter once, and nothing links back to the client
 * afterwards.
 */
#pragma once
// The mail client's properties as a window left them just before Send.
#include "domain/mail/clsSendMail.h"

#include <QString>

struct ClientAsSet {
    // The explicit constructor overwrites every one of these fields, so the -1 and true defaults
    // never show in a copy taken from a client.
    int smtpHostValidation = -1, emailAddressValidation = -1, encodeType = -1, priority = -1;
    QString delimiter, pop3Host, smtpHost, from, fromDisplayName, recipient, recipientDisplayName, subject, message,
        contentBase, userName, password;
    bool usePop = true, asHtml = true, receipt = true, useAuth = true, persistent = true;

    explicit ClientAsSet(const clsSendMail& m)
        : smtpHostValidation(m.SMTPHostValidation()),
          emailAddressValidation(m.EmailAddressValidation()),
          encodeType(m.EncodeType()),
          priority(m.Priority()),
          delimiter(m.Delimiter()),
          pop3Host(m.POP3Host()),
          smtpHost(m.SMTPHost()),
          from(m.from()),
          fromDisplayName(m.FromDisplayName()),
          recipient(m.Recipient()),
          recipientDisplayName(m.RecipientDisplayName()),
          subject(m.Subject()),
          message(m.Message()),
          contentBase(m.ContentBase()),
          userName(m.userName()),
          password(m.password()),
          usePop(m.UsePopAuthentication()),
          asHtml(m.AsHTML()),
          receipt(m.Receipt()),
          useAuth(m.UseAuthentication()),
          persistent(m.PersistentSettings()) {}
};
