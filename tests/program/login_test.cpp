#include "core/forms.h"
#include "program/frmLogin.h"
#include "core/globals.h"
#include "program/mdiMainForm.h"
#include "domain/setup/passwords.h"
#include "platform/desktop/launcher.h"
#include "support/fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace {

int g_ends = 0;
void countEnd() { ++g_ends; }

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Key presses as the keyboard sends them, one character at a time.
void typeKeys(QWidget* w, const QString& text) {
    for (QChar c : text) {
        const int key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &release);
    }
}

void pressKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QCoreApplication::sendEvent(w, &release);
}

void paste(QLineEdit* box, const QString& text) {
    QApplication::clipboard()->setText(text);
    pressKey(box, Qt::Key_V, Qt::ControlModifier);
}

frmLogin& login(QDialog& d) { return static_cast<frmLogin&>(d); }

// The control the Tab key moves to from w.
QWidget* nextTabStop(QWidget* w) {
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
        if ((n->focusPolicy() & Qt::TabFocus) && n->isVisibleTo(w->window())) return n;
    return nullptr;
}

class RecordingLauncher : public launcher::Launcher {
public:
    bool openUrl(const QUrl& url, QString*) override {
        urls << url;
        return true;
    }
    bool startProgram(const QString&, const QStringList&, QString*) override { return true; }
    bool programExists(const QString&) override { return true; }
    QList<QUrl> urls;
};

class Login : public QuorvelTest {
protected:
    void SetUp() override {
        QuorvelTest::SetUp();
        g_ends = 0;
        app::setEndProgramHook(countEnd);
        app::LoggedIn = false;
        app::PasswordLogin = false;
        app::UserName.clear();
        app::UserPassword.clear();
        app::UserAccessLevel = 0;
        app::NoUsersDefined = false;
        app::HotelSettings.backupPath.clear();
    }
    void TearDown() override {
        frmLogin::unload();
        mdiMainForm::unload();
        flushDeletes();
        launcher::setLauncher(nullptr);
        app::setEndProgramHook(nullptr);
        app::resetEndRequested();
        QuorvelTest::TearDown();
    }

    // The password as given: a hash, or a password kept as typed by an earlier version.
    void addUser(const QString& name, const QString& password, int level) {
        conn().execute("Insert Into Logon (UserName, UserPassword, UserAccessLevel) Values (?, ?, ?)",
                       {name, password, level});
    }
    QString storedPassword(const QString& name) {
        return db::toText(conn().scalar("Select UserPassword From Logon Where UserName = ? Order By LogonID", {name}));
    }
    QStringList storedPasswords() {
        QStringList out;
        db::Recordset rs = conn().open("Select UserPassword From Logon Order By LogonID");
        for (; !rs.eof(); rs.moveNext()) out << db::toText(rs.value(0));
        return out;
    }
    // Types a name and password and presses OK; expects the refusal when refused is set.
    static void tryLogin(frmLogin& f, ScriptedPrompts& prompts, const QString& name, const QString& password, bool refused) {
        f.txtUsername->setText(name);
        f.txtPassword->setText(password);
        if (refused) prompts.expectMessage("Your login details are incorrect. Please try again.");
        f.cmdOk->click();
        EXPECT_EQ(f.isVisible(), refused) << name.toStdString() << "/" << password.toStdString();
    }
    // The main window's top menus (the toolbar follows them).
    static bool commandsEnabled() {
        const QList<QAction*> menus = mdiMainForm::instance().menuBar()->actions();
        EXPECT_FALSE(menus.isEmpty());
        for (QAction* a : menus)
            if (!a->isEnabled()) return false;
        return true;
    }
    static bool commandsDisabled() {
        for (QAction* a : mdiMainForm::instance().menuBar()->actions())
            if (a->isEnabled()) return false;
        return true;
    }
};

TEST_F(Login, EmptyLogonTableLetsEveryoneInAsSupervisorWithoutADialog) {
    mdiMainForm::instance().enableDisableButtons(false);
    // Also after Log Off, once the last user has been deleted.
    app::UserName = "BOB";
    app::UserAccessLevel = 1;
    app::PasswordLogin = true;
    frmLogin::loadinitialdata();  // the scripted prompts fail on any dialog
    EXPECT_TRUE(app::LoggedIn);
    EXPECT_FALSE(app::PasswordLogin);
    EXPECT_EQ(app::UserName, "Supervisor");
    EXPECT_EQ(app::UserAccessLevel, 3);
    EXPECT_TRUE(app::NoUsersDefined);
    EXPECT_TRUE(commandsEnabled());
    EXPECT_FALSE(frmLogin::isLoaded());
}

TEST_F(Login, DialogIsBuiltAsTheDeskExpects) {
    addUser("BOB", "SECRET", 3);
    RecordingLauncher l;
    launcher::setLauncher(&l);
    mdiMainForm::instance();
    prompts.expectModal("frmLogin", [&](QDialog& d) {
        frmLogin& f = login(d);
        EXPECT_EQ(f.windowTitle(), "Login");
        EXPECT_EQ(f.findChild<QLabel*>("lblHeading")->text(), "Please Login...");
        EXPECT_EQ(f.findChild<QLabel*>("lblProduct")->text(), "Brantmoor V2");
        EXPECT_FALSE(f.Image1->pixmap().isNull()) << "the login picture is in the resources";
        EXPECT_EQ(f.lblUsername->buddy(), f.txtUsername);
        EXPECT_EQ(f.lblPassword->buddy(), f.txtPassword);
        EXPECT_EQ(f.txtPassword->echoMode(), QLineEdit::Password);
        EXPECT_EQ(f.cmdOk->text(), "OK");
        EXPECT_TRUE(f.cmdOk->isDefault());
        EXPECT_EQ(f.cmdCancel->text(), "Cancel");
        EXPECT_EQ(f.cmdHelp->text(), "Help");
        EXPECT_EQ(nextTabStop(f.txtUsername), f.txtPassword);
        EXPECT_EQ(nextTabStop(f.txtPassword), f.cmdOk);
        EXPECT_EQ(nextTabStop(f.cmdOk), f.cmdCancel);
        EXPECT_EQ(nextTabStop(f.cmdCancel), f.cmdHelp);
        EXPECT_EQ(nextTabStop(f.cmdHelp), f.txtUsername);
        EXPECT_EQ(f.focusWidget(), f.txtUsername);
        EXPECT_TRUE(commandsDisabled()) << "nothing may be used while the dialog asks";

        typeKeys(f.txtPassword, "abc");
        EXPECT_EQ(f.txtPassword->displayText(), "***");

        f.cmdHelp->click();
        EXPECT_EQ(l.urls.size(), 1);
        if (!l.urls.isEmpty()) {
            EXPECT_TRUE(l.urls[0].toLocalFile().endsWith("/help/login.html"));
        }
        return QDialog::Rejected;
    });
    frmLogin::loadinitialdata();
    EXPECT_FALSE(app::LoggedIn);
}

TEST_F(Login, BoxesTurnTypedAndPastedTextToUpperCaseWithoutQuotes) {
    addUser("BOB", "SECRET", 3);
    prompts.expectModal("frmLogin", [&](QDialog& d) {
        frmLogin& f = login(d);
        typeKeys(f.txtUsername, "bob");
        EXPECT_EQ(f.txtUsername->text(), "BOB");

        const int before = prompts.beeps();
        typeKeys(f.txtPassword, "se'cr\"et");
        EXPECT_EQ(f.txtPassword->text(), "SECRET");
        EXPECT_EQ(prompts.beeps(), before + 2) << "one beep for each quote typed";

        f.txtUsername->clear();
        paste(f.txtUsername, "o'neil \"jr\"");
        EXPECT_EQ(f.txtUsername->text(), "ONEIL JR");
        EXPECT_GT(prompts.beeps(), before + 2) << "pasted quotes are refused with a beep";

        f.txtPassword->clear();
        paste(f.txtPassword, "' Or '1'='1");
        EXPECT_EQ(f.txtPassword->text(), " OR 1=1");
        return QDialog::Rejected;
    });
    frmLogin::loadinitialdata();
}

TEST_F(Login, BlankNameOrPasswordAsksForBoth) {
    addUser("BOB", "SECRET", 3);
    mdiMainForm::instance();
    prompts.expectModal("frmLogin", [&](QDialog& d) {
        frmLogin& f = login(d);
        const struct {
            const char* name;
            const char* password;
        } cases[] = {{"", ""}, {"   ", "SECRET"}, {"BOB", "   "}, {"", "SECRET"}};
        for (const auto& c : cases) {
            f.txtUsername->setText(c.name);
            f.txtPassword->setText(c.password);
            f.txtPassword->setFocus();
            prompts.expectMessage("To access this system, a valid username and password is required.",
                                  prompts::Icon::Information, "Brantmoor 2");
            f.cmdOk->click();
            EXPECT_EQ(f.focusWidget(), f.txtUsername) << c.name << "/" << c.password;
            EXPECT_TRUE(f.isVisible());
        }
        EXPECT_FALSE(app::LoggedIn);
        EXPECT_TRUE(commandsDisabled());
        return QDialog::Rejected;
    });
    frmLogin::loadinitialdata();
}

TEST_F(Login, WrongDetailsOrAnInjectedConditionLogNobodyIn) {
    addUser("BOB", "SECRET", 3);
    mdiMainForm::instance();
    prompts.expectModal("frmLogin", [&](QDialog& d) {
        frmLogin& f = login(d);
        const struct {
            const char* name;
            const char* password;
        } cases[] = {
            {"BOB", "WRONG"},
            {"ANN", "SECRET"},
            // Set by the program, past the typing rules: the database still sees plain values.
            {"BOB", "' Or '1'='1"},
            {"' Or '1'='1", "' Or '1'='1"},
            {"BOB' --", "X"},
        };
        for (const auto& c : cases) {
            f.txtUsername->setText(c.name);
            f.txtPassword->setText(c.password);
            f.txtPassword->setFocus();
            prompts.expectMessage("Your login details are incorrect. Please try again.", prompts::Icon::Information,
                                  "Brantmoor 2");
            f.cmdOk->click();
            EXPECT_EQ(f.txtUsername->text(), "") << c.name << "/" << c.password;
            EXPECT_EQ(f.txtPassword->text(), "");
            EXPECT_EQ(f.focusWidget(), f.txtUsername);
            EXPECT_TRUE(f.isVisible()) << "the dialog stays open";
            EXPECT_FALSE(app::LoggedIn);
        }
        EXPECT_TRUE(commandsDisabled());
        return QDialog::Rejected;
    });
    frmLogin::loadinitialdata();
    EXPECT_EQ(app::UserName, "");
    EXPECT_EQ(app::UserAccessLevel, 0);
}

TEST_F(Login, DatabaseErrorDuringTheCheckKeepsTheDialogOpen) {
    addUser("BOB", "SECRET", 3);
    prompts.expectModal("frmLogin", [&](QDialog& d) {
        frmLogin& f = login(d);
        conn().execute("Drop Table Logon");
        typeKeys(f.txtUsername, "bob");
        typeKeys(f.txtPassword, "secret");
        prompts.expectMessageContaining("Logon");
        f.cmdOk->click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.txtUsername->text(), "BOB") << "nothing is cleared on an error";
        EXPECT_FALSE(app::LoggedIn);
        return QDialog::Rejected;
    });
    frmLogin::loadinitialdata();
}

TEST_F(Login, RightDetailsTypedInLowerCaseLogTheUserIn) {
    addUser("ANN", "OTHER", 3);
    addUser("BOB", "SECRET", 1);
    mdiMainForm::instance();
    prompts.expectModal("frmLogin", [&](QDialog& d) {
        frmLogin& f = login(d);
        typeKeys(f.txtUsername, "bob");
        typeKeys(f.txtPassword, "secret");
        pressKey(f.txtPassword, Qt::Key_Return);  // Enter presses OK
        EXPECT_FALSE(f.isVisible());
        return f.result();
    });
    frmLogin::loadinitialdata();
    EXPECT_TRUE(app::LoggedIn);
    EXPECT_TRUE(app::PasswordLogin);
    EXPECT_EQ(app::UserName, "BOB");
    EXPECT_EQ(app::UserPassword, storedPassword("BOB")) << "what the row holds, never the typed password";
    EXPECT_EQ(app::UserAccessLevel, 1);
    EXPECT_FALSE(app::NoUsersDefined);
    EXPECT_TRUE(commandsEnabled());
    flushDeletes();
    EXPECT_FALSE(frmLogin::isLoaded()) << "the dialog unloads";

    // A Read Only user may not start a booking.
    prompts.expectMessage("You need Read/Write or above access level to carry out this command.",
                          prompts::Icon::Information, "Brantmoor 2");
    mdiMainForm::instance().runCommand("mnuNewBooking");
}

TEST_F(Login, LogOffKeepsThePreviousUserUntilTheNextLoginSucceeds) {
    addUser("BOB", "SECRET", 3);
    addUser("ANN", "ANNPW", 1);
    app::LoggedIn = true;
    app::PasswordLogin = true;
    app::UserName = "BOB";
    app::UserPassword = "SECRET";
    app::UserAccessLevel = 3;
    mdiMainForm::instance().enableDisableButtons(true);

    prompts.expectModal("frmLogin", [&](QDialog& d) {
        frmLogin& f = login(d);
        EXPECT_FALSE(app::LoggedIn);
        EXPECT_TRUE(commandsDisabled());
        typeKeys(f.txtUsername, "ann");
        typeKeys(f.txtPassword, "wrong");
        prompts.expectMessage("Your login details are incorrect. Please try again.");
        f.cmdOk->click();
        EXPECT_EQ(app::UserName, "BOB");
        EXPECT_EQ(app::UserPassword, "SECRET");
        EXPECT_EQ(app::UserAccessLevel, 3);
        EXPECT_TRUE(commandsDisabled());

        typeKeys(f.txtUsername, "ann");
        typeKeys(f.txtPassword, "annpw");
        f.cmdOk->click();
        return f.result();
    });
    frmLogin::loadinitialdata();
    EXPECT_TRUE(app::LoggedIn);
    EXPECT_EQ(app::UserName, "ANN");
    EXPECT_EQ(app::UserPassword, storedPassword("ANN"));
    EXPECT_EQ(app::UserAccessLevel, 1);
    EXPECT_TRUE(commandsEnabled());
}

TEST_F(Login, CancelEndsTheProgramThroughTheShutDown) {
    addUser("BOB", "SECRET", 3);
    QDir(dir()).mkpath("b");
    app::HotelSettings.backupPath = QDir(dir()).filePath("b/hotel.mdb");
    mdiMainForm::instance();
    prompts.expectModal("frmLogin", [&](QDialog& d) {
        prompts.expectMessage("Would you like to backup the database?", prompts::Answer::No);
        login(d).cmdCancel->click();
        EXPECT_EQ(g_ends, 1);
        EXPECT_FALSE(d.isVisible());
        return QDialog::Rejected;
    });
    frmLogin::loadinitialdata();
    flushDeletes();
    EXPECT_EQ(g_ends, 1);
    EXPECT_FALSE(app::LoggedIn);
    EXPECT_FALSE(frmLogin::isLoaded());
    EXPECT_FALSE(mdiMainForm::isLoaded()) << "the main window unloaded";
}

TEST_F(Login, EscapeAndTheClosingBoxEndTheProgramLikeCancel) {
    addUser("BOB", "SECRET", 3);
    const std::function<void(frmLogin&)> ways[] = {
        [](frmLogin& f) { pressKey(f.txtUsername, Qt::Key_Escape); },
        [](frmLogin& f) { f.close(); },
    };
    int expected = 0;
    for (const auto& way : ways) {
        // Without a main window the other loaded windows are unloaded directly.
        auto* other = new QWidget;
        forms::track(other);
        QPointer<QWidget> watch(other);
        prompts.expectModal("frmLogin", [&](QDialog& d) {
            way(login(d));
            EXPECT_FALSE(d.isVisible());
            return QDialog::Rejected;
        });
        frmLogin::loadinitialdata();
        flushDeletes();
        EXPECT_EQ(g_ends, ++expected);
        EXPECT_TRUE(watch.isNull());
        EXPECT_FALSE(frmLogin::isLoaded());
        EXPECT_FALSE(app::LoggedIn);
    }
}

TEST_F(Login, AHashedPasswordLogsInAndWrongOnesAreRefused) {
    addUser("BOB", passwords::hash("SECRET"), 2);
    const QString stored = storedPassword("BOB");
    mdiMainForm::instance();
    prompts.expectModal("frmLogin", [&](QDialog& d) {
        frmLogin& f = login(d);
        tryLogin(f, prompts, "BOB", "WRONG", true);
        tryLogin(f, prompts, "ANN", "SECRET", true);
        // Somebody who has read the stored hash cannot log in by typing it.
        tryLogin(f, prompts, "BOB", stored, true);
        EXPECT_EQ(f.txtPassword->text(), "") << "both boxes cleared, as for any wrong details";
        EXPECT_FALSE(app::LoggedIn);
        typeKeys(f.txtUsername, "bob");
        typeKeys(f.txtPassword, "secret");
        f.cmdOk->click();
        return f.result();
    });
    frmLogin::loadinitialdata();
    EXPECT_TRUE(app::LoggedIn);
    EXPECT_EQ(app::UserName, "BOB");
    EXPECT_EQ(app::UserAccessLevel, 2);
    EXPECT_EQ(app::UserPassword, stored);
    EXPECT_EQ(storedPassword("BOB"), stored) << "a current hash is not written again";
}

// A refusal costs the same slow verifications whether the name exists or not, what its
// row holds, and how many rows it has: an onlooker cannot tell real names by the time.
TEST_F(Login, EveryRefusalCostsTheSameVerifications) {
    addUser("BOB", passwords::hash("SECRET"), 2);
    addUser("CAROL", "PLAIN", 1);  // kept as typed by an earlier version
    const QString stored = storedPassword("BOB");
    const struct {
        const char* name;
        QString password;
    } attempts[] = {{"NOBODY", "SECRET"}, {"BOB", "WRONG"}, {"BOB", stored}, {"CAROL", "WRONG"}};
    mdiMainForm::instance();
    auto costs = [&](qint64 dupRows) {
        std::vector<quint64> out;
        prompts.expectModal("frmLogin", [&](QDialog& d) {
            frmLogin& f = login(d);
            for (const auto& a : attempts) {
                const quint64 before = passwords::verificationsMade();
                tryLogin(f, prompts, a.name, a.password, true);
                out.push_back(passwords::verificationsMade() - before);
            }
            if (dupRows > 1) {
                const quint64 before = passwords::verificationsMade();
                tryLogin(f, prompts, "DAN", "WRONG", true);
                out.push_back(passwords::verificationsMade() - before);
            }
            tryLogin(f, prompts, "BOB", "SECRET", false);
            return f.result();
        });
        frmLogin::loadinitialdata();
        flushDeletes();
        return out;
    };
    EXPECT_EQ(costs(1), std::vector<quint64>(4, 1));
    // A name on two rows costs two verifications, so every refusal costs two.
    addUser("DAN", passwords::hash("ONE"), 1);
    addUser("DAN", passwords::hash("TWO"), 1);
    EXPECT_EQ(costs(2), std::vector<quint64>(5, 2));
}

// The same, timed through the window: medians of a few refusals of each kind.
TEST_F(Login, AnUnknownNameIsRefusedAsSlowlyAsAWrongPassword) {
    addUser("BOB", passwords::hash("SECRET"), 2);
    mdiMainForm::instance();
    std::vector<qint64> unknown, wrong;
    prompts.expectModal("frmLogin", [&](QDialog& d) {
        frmLogin& f = login(d);
        QElapsedTimer clock;
        for (int i = 0; i < 3; ++i) {
            clock.start();
            tryLogin(f, prompts, "NOBODY", "SECRET", true);
            unknown.push_back(clock.nsecsElapsed());
            clock.start();
            tryLogin(f, prompts, "BOB", "WRONG", true);
            wrong.push_back(clock.nsecsElapsed());
        }
        tryLogin(f, prompts, "BOB", "SECRET", false);
        return f.result();
    });
    frmLogin::loadinitialdata();
    auto median = [](std::vector<qint64> v) {
        std::sort(v.begin(), v.end());
        return double(v[v.size() / 2]);
    };
    const double u = median(unknown), w = median(wrong);
    // Before, an unknown name took about a tenth of the time; noise is far below 2.
    EXPECT_LT(w / u, 2.0) << "unknown " << u / 1e6 << " ms, wrong password " << w / 1e6 << " ms";
    EXPECT_LT(u / w, 2.0) << "unknown " << u / 1e6 << " ms, wrong password " << w / 1e6 << " ms";
}

TEST_F(Login, APasswordKeptAsTypedLogsInOnceAndIsThenStoredHashed) {
    // Rows from before passwords were hashed. The first row of a name that matches logs
    // in, and only that row is written again.
    addUser("BOB", "ONE", 1);
    addUser("BOB", "SECRET", 3);
    addUser("ANN", "ANNPW", 2);
    mdiMainForm::instance();
    prompts.expectModal("frmLogin", [&](QDialog& d) {
        frmLogin& f = login(d);
        tryLogin(f, prompts, "BOB", "WRONG", true);
        tryLogin(f, prompts, "BOB", "ANNPW", true);
        EXPECT_EQ(storedPasswords(), QStringList({"ONE", "SECRET", "ANNPW"})) << "a refusal writes nothing";
        tryLogin(f, prompts, "BOB", "SECRET", false);
        return f.result();
    });
    frmLogin::loadinitialdata();
    EXPECT_TRUE(app::LoggedIn);
    EXPECT_EQ(app::UserAccessLevel, 3);
    QStringList rows = storedPasswords();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], "ONE");
    EXPECT_TRUE(passwords::isHash(rows[1])) << rows[1].toStdString();
    EXPECT_FALSE(rows[1].contains("SECRET"));
    EXPECT_EQ(rows[2], "ANNPW");
    EXPECT_EQ(app::UserPassword, rows[1]);

    // The next login checks the hash, and leaves it as it is.
    flushDeletes();
    prompts.expectModal("frmLogin", [&](QDialog& d) {
        frmLogin& f = login(d);
        tryLogin(f, prompts, "BOB", "SECRET", false);
        return f.result();
    });
    frmLogin::loadinitialdata();
    EXPECT_EQ(app::UserAccessLevel, 3);
    EXPECT_EQ(storedPasswords(), rows);
}

TEST_F(Login, AFailureToStoreTheHashDoesNotStopTheLogin) {
    addUser("BOB", "SECRET", 3);
    // The file refuses the change (as a read-only or locked one would).
    conn().execute("Create Trigger keep Before Update On Logon Begin Select Raise(Abort, 'read only'); End");
    mdiMainForm::instance();
    prompts.expectModal("frmLogin", [&](QDialog& d) {
        frmLogin& f = login(d);
        tryLogin(f, prompts, "BOB", "SECRET", false);
        return f.result();
    });
    frmLogin::loadinitialdata();
    EXPECT_TRUE(app::LoggedIn);
    EXPECT_EQ(storedPasswords(), QStringList({"SECRET"})) << "written hashed at a later login";
    EXPECT_EQ(app::UserPassword, "SECRET");
}

}  // namespace
