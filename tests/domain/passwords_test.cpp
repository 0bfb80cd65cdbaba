// Stored passwords: one-way hashes, and the rows kept as typed before them.
#include "domain/setup/passwords.h"

#include <gtest/gtest.h>
#include <sodium.h>

namespace {

TEST(Passwords, AHashIsSaltedAndMatchesOnlyItsPassword) {
    const QString a = passwords::hash("SECRET");
    const QString b = passwords::hash("SECRET");
    EXPECT_TRUE(a.startsWith("$argon2id$")) << a.toStdString();
    EXPECT_LT(a.size(), 128) << "fits the library's fixed string size";
    EXPECT_NE(a, b) << "each hash has a salt of its own";
    EXPECT_FALSE(a.contains("SECRET"));
    EXPECT_TRUE(passwords::isHash(a));
    EXPECT_FALSE(passwords::needsRehash(a));

    const struct {
        const char* typed;
        bool match;
    } cases[] = {
        {"SECRET", true},   {"secret", true},  // ASCII letters without regard to case, as the database compared
        {"SECRET ", false}, {"SECRE", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(passwords::matches(c.typed, a), c.match) << c.typed;
    EXPECT_TRUE(passwords::matches("SECRET", b));
    // Typing the stored hash itself logs nobody in.
    EXPECT_FALSE(passwords::matches(a, a));
    EXPECT_FALSE(passwords::matches(a.toUpper(), a));
    // Beyond ASCII, characters compare exactly.
    const QString accented = passwords::hash("CAFÉ");
    EXPECT_TRUE(passwords::matches("CAFÉ", accented));
    EXPECT_FALSE(passwords::matches("café", accented));
}

TEST(Passwords, ValuesKeptAsTypedAndLookalikesOfAHash) {
    const QString hashed = passwords::hash("PW");
    const struct {
        QString stored;
        bool isHash;
        QString typed;
        bool match;
    } cases[] = {
        // A password kept as typed, compared as the database compared it.
        {"SECRET", false, "SECRET", true},
        {"SECRET", false, "secret", true},
        {"SECRET", false, "SECRET2", false},
        {"ÉTÉ", false, "été", false},
        {"", false, "SECRET", false},
        // Typed passwords are upper case: one beginning with the marker's letters is no hash.
        {"$ARGON2ID$V=19$M=65536,T=2,P=1$ABC", false, "$argon2id$v=19$m=65536,t=2,p=1$abc", true},
        {"$argon2i$v=19$m=4096,t=3,p=1$c2FsdA$aGFzaA", false, "$ARGON2I$V=19$M=4096,T=3,P=1$C2FSDA$AGFZAA", true},
        // The lower-case marker is always a hash: a damaged one matches nothing and never
        // falls back to a comparison of text.
        {"$argon2id$", true, "$ARGON2ID$", false},
        {hashed.left(40), true, "PW", false},
        {hashed.left(40), true, hashed.left(40), false},
        {hashed + QString(200, 'A'), true, "PW", false},
        {hashed + QString::fromUtf8("é"), true, "PW", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_EQ(passwords::isHash(c.stored), c.isHash);
        EXPECT_EQ(passwords::matches(c.typed, c.stored), c.match) << c.typed.toStdString();
        EXPECT_TRUE(passwords::needsRehash(c.stored)) << "kept as typed or damaged: written again";
    }
    // A password that itself looks like a hash is hashed like any other.
    const QString odd = passwords::hash("$ARGON2ID$V=19$M=65536,T=2,P=1$X");
    EXPECT_TRUE(passwords::matches("$argon2id$v=19$m=65536,t=2,p=1$x", odd));
    EXPECT_FALSE(passwords::matches(odd, odd));
}

TEST(Passwords, AHashOfOtherLimitsIsToBeWrittenAgain) {
    ASSERT_GE(sodium_init(), 0);
    char weak[crypto_pwhash_STRBYTES];
    ASSERT_EQ(crypto_pwhash_str(weak, "PW", 2, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN), 0);
    EXPECT_TRUE(passwords::matches("PW", weak));
    EXPECT_TRUE(passwords::needsRehash(weak));
}

}  // namespace
