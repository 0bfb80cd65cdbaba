#include "core/frmNewUser.h"
#include "core/frmSystemUsers.h"
#include "core/globals.h"
#include "core/listview.h"
#include "program/mdiMainForm.h"
#include "domain/setup/passwords.h"
#include "platform/desktop/launcher.h"
#include "support/fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QString Supervisor = "You need supervisor access level to carry out this command.";
const QString DeleteQuestion = "Are you sure you want to delete this user?";

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void typeKeys(QWidget* w, const QString& text) {
    for (QChar c : text) {
        const int key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &release);
    }
}

void paste(QLineEdit* box, const QString& text) {
    QApplication::clipboard()->setText(text);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::sendEvent(box, &press);
}

void mouseClick(QWidget* w, const QPoint& at) {
    const QPointF local(at);
    const QPointF global(w->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

// A user's click on the row whose user name is name.
void clickUser(QTreeWidget* list, const QString& name) {
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        if (item->text(1) == name) {
            mouseClick(list->viewport(), list->visualItemRect(item).center());
            return;
        }
    }
    ADD_FAILURE() << "no row " << name.toStdString();
}

void clickHeader(QTreeWidget* list, int column) {
    QHeaderView* h = list->header();
    mouseClick(h->viewport(), QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
}

QStringList column(QTreeWidget* list, int c) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(c);
    return out;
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

class SystemUsers : public QuorvelTest {
protected:
    void SetUp() override {
        QuorvelTest::SetUp();
        app::UserAccessLevel = app::Supervisor;
        app::NoUsersDefined = false;
    }
    void TearDown() override {
        frmNewUser::unload();
        frmSystemUsers::unload();
        mdiMainForm::unload();
        flushDeletes();
        launcher::setLauncher(nullptr);
        app::UserAccessLevel = 0;
        app::NoUsersDefined = false;
        QuorvelTest::TearDown();
    }

    qint64 addUser(const QString& name, const QVariant& level, const QString& password = "PW") {
        return conn().insert("Logon", {"UserName", "UserPassword", "UserAccessLevel"}, {name, password, level});
    }
    // Name/password/level of each row; a stored hash shows as "hashed".
    QStringList users() {
        QStringList out;
        db::Recordset rs = conn().open("Select UserName, UserPassword, UserAccessLevel From Logon Order By LogonID");
        for (; !rs.eof(); rs.moveNext()) {
            const QString password = db::toText(rs.value(1));
            out << db::toText(rs.value(0)) + "/" + (passwords::isHash(password) ? "hashed" : password) + "/" +
                       db::toText(rs.value(2));
        }
        return out;
    }
    QString storedPassword(const QString& name) {
        return db::toText(conn().scalar("Select UserPassword From Logon Where UserName = ?", {name}));
    }
    frmSystemUsers& open() {
        frmSystemUsers& w = frmSystemUsers::instance();
        w.loadinitialdata();
        w.show();
        return w;
    }
    frmNewUser& openNewUser() {
        frmNewUser& d = frmNewUser::instance();
        d.loadinitialdata();
        return d;
    }
    static QStringList levels(frmNewUser& d) {
        QStringList out;
        for (int i = 0; i < d.cboAccessLevel->count(); ++i) out << d.cboAccessLevel->itemText(i);
        return out;
    }
};

TEST_F(SystemUsers, ListsTheUsersSortedByNameWithTheirLevels) {
    addUser("CAROL", 2);
    addUser("alan", 3);
    addUser("BEN", 1);
    addUser("DORA", 7);          // outside the code set
    addUser("EVE", QVariant());  // Null
    frmSystemUsers& w = open();
    EXPECT_EQ(w.windowTitle(), "System Users");
    EXPECT_EQ(w.lblHeading->text(), "System Users");
    EXPECT_EQ(w.lblExplanation->text(), "Add or remove users who will have access to the system.");
    EXPECT_EQ(w.cmdAdd->text(), "New");
    EXPECT_EQ(w.cmdDelete->text(), "Delete");
    ASSERT_EQ(w.ListView1->columnCount(), 3);
    EXPECT_EQ(w.ListView1->headerItem()->text(0), "Logon ID");
    EXPECT_EQ(w.ListView1->headerItem()->text(1), "User Name");
    EXPECT_EQ(w.ListView1->headerItem()->text(2), "User Access Level");
    EXPECT_TRUE(w.ListView1->isColumnHidden(0));
    const int width = w.ListView1->viewport()->width();
    EXPECT_NEAR(w.ListView1->columnWidth(1), width * 0.60, 2);
    // The last column takes at least its share (it fills what the others leave).
    EXPECT_GE(w.ListView1->columnWidth(2), width * 0.32 - 2);

    EXPECT_EQ(column(w.ListView1, 1), QStringList({"alan", "BEN", "CAROL", "DORA", "EVE"}));
    EXPECT_EQ(column(w.ListView1, 2), QStringList({"Supervisor", "Read only", "Read/Edit", "", ""}));
    EXPECT_EQ(column(w.ListView1, 0), QStringList({"2", "3", "1", "4", "5"}));

    // A header click flips the order; a refresh sorts on the name ascending again.
    clickHeader(w.ListView1, 1);
    EXPECT_EQ(column(w.ListView1, 1), QStringList({"EVE", "DORA", "CAROL", "BEN", "alan"}));
    w.refreshData();
    EXPECT_EQ(column(w.ListView1, 1), QStringList({"alan", "BEN", "CAROL", "DORA", "EVE"}));
    // loadinitialdata again keeps the three columns.
    w.loadinitialdata();
    EXPECT_EQ(w.ListView1->columnCount(), 3);
}

TEST_F(SystemUsers, NewAndDeleteNeedASupervisor) {
    addUser("ANN", 3);
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        app::UserAccessLevel = level;
        frmSystemUsers& w = open();
        clickUser(w.ListView1, "ANN");
        prompts.expectMessage(Supervisor, prompts::Icon::Information, "Brantmoor 2");
        w.cmdAdd->click();
        prompts.expectMessage(Supervisor, prompts::Icon::Information, "Brantmoor 2");
        w.cmdDelete->click();
        EXPECT_EQ(users().size(), 1);

        // The dialog's own Create checks too.
        frmNewUser& d = openNewUser();
        typeKeys(d.txtNewName, "bob");
        typeKeys(d.txtPassword1, "x");
        typeKeys(d.txtPassword2, "x");
        prompts.expectMessage(Supervisor);
        d.cmdCreate->click();
        EXPECT_EQ(users().size(), 1);
        frmNewUser::unload();
        frmSystemUsers::unload();
        prompts.verify();
    }
}

TEST_F(SystemUsers, DeleteAsksAboutTheSelectedUserOnly) {
    addUser("ANN", 3);
    const qint64 bob = addUser("BOB", 1);
    frmSystemUsers& w = open();

    prompts.expectMessage("Select a user to be deleted.", prompts::Icon::Information, "Brantmoor 2");
    w.cmdDelete->click();

    clickUser(w.ListView1, "BOB");
    EXPECT_EQ(w.selectedLogonID(), bob);
    prompts.expectMessage(DeleteQuestion, prompts::Icon::Exclamation, "Brantmoor 2", prompts::Answer::No);
    w.cmdDelete->click();
    EXPECT_EQ(users().size(), 2);

    prompts.expectMessage(DeleteQuestion, prompts::Icon::Exclamation, "Brantmoor 2", prompts::Answer::Yes);
    w.cmdDelete->click();
    EXPECT_EQ(users(), QStringList({"ANN/PW/3"}));
    EXPECT_EQ(column(w.ListView1, 1), QStringList({"ANN"}));
    // The refresh forgot the selection.
    EXPECT_EQ(w.selectedLogonID(), 0);
    prompts.expectMessage("Select a user to be deleted.");
    w.cmdDelete->click();
}

TEST_F(SystemUsers, ARefreshForgetsTheSelection) {
    addUser("ANN", 3);
    addUser("BOB", 1);
    frmSystemUsers& w = open();
    clickUser(w.ListView1, "ANN");
    EXPECT_NE(w.selectedLogonID(), 0);
    w.refreshData();
    EXPECT_EQ(w.selectedLogonID(), 0);
    prompts.expectMessage("Select a user to be deleted.");
    w.cmdDelete->click();

    // Tabbing into the list shows where the keyboard is but picks nobody.
    QApplication::setActiveWindow(&w);
    w.ListView1->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(w.selectedLogonID(), 0);
    prompts.expectMessage("Select a user to be deleted.");
    w.cmdDelete->click();
    EXPECT_EQ(users().size(), 2);
}

TEST_F(SystemUsers, DeletingOneselfAndTheLastUserLeavesOnlySupervisorOnOffer) {
    app::UserName = "ANN";
    addUser("ANN", 3);
    frmSystemUsers& w = open();
    clickUser(w.ListView1, "ANN");
    prompts.expectMessage(DeleteQuestion, prompts::Answer::Yes);
    w.cmdDelete->click();
    EXPECT_TRUE(users().isEmpty());
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(app::UserAccessLevel, 3);  // still logged in until Log Off

    // NoUsersDefined is still false (ANN logged in with a password), yet the table is
    // empty: the next user must be a supervisor.
    prompts.expectModal("frmNewUser", [this](QDialog& d) {
        EXPECT_EQ(levels(static_cast<frmNewUser&>(d)), QStringList({"Supervisor"}));
        d.close();
        return int(QDialog::Rejected);
    });
    w.cmdAdd->click();
    app::UserName.clear();
}

TEST_F(SystemUsers, TheLevelsOnOffer) {
    struct Case {
        bool noUsersDefined;
        bool tableEmpty;
        QStringList offered;
    } cases[] = {
        {false, false, {"Read Only", "Read/Edit", "Supervisor"}},
        {true, true, {"Supervisor"}},
        {false, true, {"Supervisor"}},
        {true, false, {"Supervisor"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.noUsersDefined) + std::to_string(c.tableEmpty));
        conn().execute("Delete From Logon");
        if (!c.tableEmpty) addUser("ANN", 3);
        app::NoUsersDefined = c.noUsersDefined;
        frmNewUser& d = openNewUser();
        EXPECT_EQ(levels(d), c.offered);
        EXPECT_EQ(d.cboAccessLevel->currentIndex(), 0);
        frmNewUser::unload();
    }
}

TEST_F(SystemUsers, CreateChecksInOrder) {
    struct Case {
        const char* name;
        const char* password1;
        const char* password2;
        const char* message;
        const char* focus;
    } cases[] = {
        {"", "A", "A", "Please enter users name.", "txtNewName"},
        {"   ", "", "", "Please enter users name.", "txtNewName"},
        {"BOB", "", "A", "Both password fields must be filled in.", "txtPassword1"},
        {"BOB", "A", "  ", "Both password fields must be filled in.", "txtPassword1"},
        {"BOB", "A", "B", "Passwords must be the same!", "txtPassword1"},
        // Compared as typed, so a trailing blank counts.
        {"BOB", "A ", "A", "Passwords must be the same!", "txtPassword1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        frmNewUser& d = openNewUser();
        typeKeys(d.txtNewName, c.name);
        typeKeys(d.txtPassword1, c.password1);
        typeKeys(d.txtPassword2, c.password2);
        d.cmdCreate->setFocus();
        prompts.expectMessage(c.message, prompts::Icon::Information, "Brantmoor 2");
        d.cmdCreate->click();
        EXPECT_TRUE(users().isEmpty());
        ASSERT_NE(d.focusWidget(), nullptr);
        EXPECT_EQ(d.focusWidget()->objectName(), c.focus);
        frmNewUser::unload();
        prompts.verify();
    }
}

TEST_F(SystemUsers, TypedAndPastedTextIsUpperCaseWithoutQuotes) {
    frmNewUser& d = openNewUser();
    typeKeys(d.txtNewName, "o'brien");
    EXPECT_EQ(d.txtNewName->text(), "OBRIEN");
    EXPECT_EQ(prompts.beeps(), 1);
    paste(d.txtPassword1, "se\"cr'et");
    EXPECT_EQ(d.txtPassword1->text(), "SECRET");
    EXPECT_EQ(prompts.beeps(), 2);
    typeKeys(d.txtPassword2, "secret");
    EXPECT_EQ(d.txtPassword2->text(), "SECRET");
    EXPECT_EQ(d.txtPassword1->echoMode(), QLineEdit::Password);
    EXPECT_EQ(d.txtPassword2->echoMode(), QLineEdit::Password);
}

TEST_F(SystemUsers, CreateFromTheUsersWindowAddsTheUserAndRefreshesTheList) {
    addUser("ANN", 3);
    app::NoUsersDefined = true;  // stale: someone else created ANN meanwhile
    frmSystemUsers& w = open();
    clickUser(w.ListView1, "ANN");
    prompts.expectModal("frmNewUser", [this](QDialog& dialog) {
        auto& d = static_cast<frmNewUser&>(dialog);
        EXPECT_EQ(d.windowTitle(), "New User");
        EXPECT_EQ(d.lblHeading->text(), "Create New User");
        EXPECT_EQ(d.lblNewName->buddy(), d.txtNewName);
        EXPECT_EQ(d.lblPassword1->buddy(), d.txtPassword1);
        EXPECT_EQ(d.lblPassword2->buddy(), d.txtPassword2);
        EXPECT_EQ(d.lblAccessLevel->buddy(), d.cboAccessLevel);
        typeKeys(d.txtNewName, "  zoe ");
        typeKeys(d.txtPassword1, " pw1 ");
        typeKeys(d.txtPassword2, " pw1 ");
        prompts.expectMessage("New user created successfully.", prompts::Icon::Information, "Brantmoor 2");
        d.cmdCreate->click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.txtNewName->text(), "");
        EXPECT_EQ(d.txtPassword1->text(), "");
        EXPECT_EQ(d.txtPassword2->text(), "");
        return int(QDialog::Accepted);
    });
    w.cmdAdd->click();
    flushDeletes();
    EXPECT_FALSE(frmNewUser::isLoaded());
    EXPECT_EQ(users(), QStringList({"ANN/PW/3", "ZOE/hashed/3"}));
    // Stored as a hash of the trimmed password, never as typed.
    const QString stored = storedPassword("ZOE");
    EXPECT_FALSE(stored.contains("PW1"));
    EXPECT_TRUE(passwords::matches("PW1", stored));
    EXPECT_FALSE(passwords::matches(" PW1 ", stored));
    EXPECT_FALSE(passwords::matches("PW", stored));
    EXPECT_EQ(column(w.ListView1, 1), QStringList({"ANN", "ZOE"}));
    EXPECT_EQ(w.selectedLogonID(), 0);
    EXPECT_FALSE(app::NoUsersDefined);
}

TEST_F(SystemUsers, EachLevelIsStoredAsItsNumber) {
    addUser("ANN", 3);
    const char* names[] = {"READER", "EDITOR", "SUPER"};
    for (int i = 0; i < 3; ++i) {
        frmNewUser& d = openNewUser();
        d.cboAccessLevel->setCurrentIndex(i);
        typeKeys(d.txtNewName, names[i]);
        typeKeys(d.txtPassword1, "P");
        typeKeys(d.txtPassword2, "P");
        prompts.expectMessage("New user created successfully.");
        d.cmdCreate->click();
        flushDeletes();
        EXPECT_FALSE(frmNewUser::isLoaded());
    }
    EXPECT_EQ(users(), QStringList({"ANN/PW/3", "READER/hashed/1", "EDITOR/hashed/2", "SUPER/hashed/3"}));
}

TEST_F(SystemUsers, ADatabaseFailureIsShownAndTheListKeepsItsRows) {
    addUser("ANN", 3);
    frmSystemUsers& w = open();
    conn().execute("Create Trigger refuse Before Delete On Logon Begin Select RAISE(ABORT, 'Logon is locked'); End");
    clickUser(w.ListView1, "ANN");
    prompts.expectMessage(DeleteQuestion, prompts::Answer::Yes);
    prompts.expectMessageContaining("Logon is locked");
    w.cmdDelete->click();
    EXPECT_EQ(column(w.ListView1, 1), QStringList({"ANN"}));

    conn().execute("Alter Table Logon Rename To LogonGone");
    prompts.expectMessageContaining("Logon");
    w.refreshData();
    EXPECT_EQ(column(w.ListView1, 1), QStringList({"ANN"}));
}

TEST_F(SystemUsers, HelpOpensEachWindowsPage) {
    RecordingLauncher l;
    launcher::setLauncher(&l);
    mdiMainForm::instance();
    open().cmdHelp->click();
    openNewUser().cmdHelp->click();
    ASSERT_EQ(l.urls.size(), 2);
    EXPECT_EQ(l.urls[0].toLocalFile(), QDir(dir()).filePath("help/systemusers.html"));
    EXPECT_EQ(l.urls[1].toLocalFile(), QDir(dir()).filePath("help/newuser.html"));
}

}  // namespace
