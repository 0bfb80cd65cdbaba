#pragma once
// The mail client's settings kept in the user's settings store (application
// "Quillmere", section "Settings"), apart from the dialogue with the servers: what a new
// client reads at its creation and each value it saves while its PersistentSettings is
// on. Texts throughout; numbers as decimal text, truth values as "-1" or "0". A value
// that cannot be read gives its default; a failure to write is passed over.
#include <QString>

namespace mailstore {

struct Stored {
    int persistent = 0;  // "PersistentSettings": 0 when the others are not to be read
    QString from, fromDisplayName, pop3Host, smtpHost, userName;
    int smtpPort = 25, smtpHostValidation = 3, emailValidation = 1, connectTimeout = 40, messageTimeout = 60,
        connectRetry = 4, encodeType = 0, maxRecipients = 100;
    bool useAuthentication = false, usePopAuthentication = false;
};

// "PersistentSettings" and, when it is not 0, every other value (unchecked); otherwise
// the defaults above.
Stored load();
void save(const QString& key, const QString& value);
QString truth(bool value);

}  // namespace mailstore
