// Where the mail windows' settings come from: the mail client's values in the user's
// settings store, and the e-mail row invoices go out with.
#include "domain/mail/letterdata.h"
#include "domain/mail/mailstore.h"
#include "support/dbfixture.h"

namespace {

using MailStores = DatabaseTest;

// Nothing stored, or PersistentSettings 0: every value its default, whatever else is
// stored. PersistentSettings on: each stored value, a number or truth value that does
// not read giving its default.
TEST_F(MailStores, TheClientReadsItsValuesOnlyWhenTheyAreKept) {
    const mailstore::Stored none = mailstore::load();
    EXPECT_EQ(none.persistent, 0);
    EXPECT_EQ(none.smtpPort, 25);
    EXPECT_EQ(none.maxRecipients, 100);
    EXPECT_FALSE(none.useAuthentication);

    mailstore::save("RemoteHost", "smtp.example.org");
    mailstore::save("RemotePort", "587");
    mailstore::save("UseAuthentication", mailstore::truth(true));
    EXPECT_EQ(mailstore::load().smtpHost, "") << "not kept: PersistentSettings is not on";
    EXPECT_EQ(mailstore::load().smtpPort, 25);

    mailstore::save("PersistentSettings", "1");
    mailstore::save("From", "desk@example.org");
    mailstore::save("Username", "desk");
    mailstore::save("ConnectTimeout", "ten");
    mailstore::save("UsePopAuthentication", "True");
    const mailstore::Stored kept = mailstore::load();
    EXPECT_EQ(kept.persistent, 1);
    EXPECT_EQ(kept.smtpHost, "smtp.example.org");
    EXPECT_EQ(kept.smtpPort, 587);
    EXPECT_EQ(kept.from, "desk@example.org");
    EXPECT_EQ(kept.userName, "desk");
    EXPECT_EQ(kept.connectTimeout, 40) << "a number that does not read";
    EXPECT_TRUE(kept.useAuthentication);
    EXPECT_TRUE(kept.usePopAuthentication);

    const struct {
        const char* stored;
        bool read;
    } truths[] = {{"-1", true}, {"0", false}, {"1", true}, {"false", false}, {"TRUE", true}, {"maybe", false}};
    for (const auto& t : truths) {
        SCOPED_TRACE(t.stored);
        mailstore::save("UseAuthentication", t.stored);
        EXPECT_EQ(mailstore::load().useAuthentication, t.read);
    }
    EXPECT_EQ(mailstore::truth(true), "-1");
    EXPECT_EQ(mailstore::truth(false), "0");
}

TEST_F(MailStores, InvoicesGoOutWithTheEmailsRow) {
    conn().execute("Delete From Emails");
    EXPECT_TRUE(letterdata::senderSettings(conn()).smtpHost.isEmpty());
    conn().execute("Insert Into Emails (EmailNo, SmtpHost) Values (1, 'smtp.example.org')");
    EXPECT_EQ(letterdata::senderSettings(conn()).smtpHost, "smtp.example.org");
}

}  // namespace
