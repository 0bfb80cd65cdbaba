#pragma once
// A mail client set up as the windows set one, pointed at a server on loopback; the
// tests add the sender, recipient and text they check.
#include "domain/mail/clsSendMail.h"

#include <memory>

inline std::unique_ptr<clsSendMail> loopbackClient(int port, int timeoutSeconds) {
    auto m = std::make_unique<clsSendMail>();
    m->setSMTPHostValidation(0);
    m->setEmailAddressValidation(1);
    m->setDelimiter(QStringLiteral(";"));
    m->setUsePopAuthentication(false);
    m->setSMTPHost(QStringLiteral("127.0.0.1"));
    m->setSMTPPort(port);
    m->setAsHTML(false);
    m->setEncodeType(0);
    m->setUseAuthentication(false);
    m->setPersistentSettings(false);
    m->setConnectTimeout(timeoutSeconds);
    m->setMessageTimeout(timeoutSeconds);
    return m;
}
