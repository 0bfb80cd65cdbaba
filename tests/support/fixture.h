#pragma once
// The common test fixture: a fresh database made from db/schema.sql in a temporary
// folder, a fixed clock (Wednesday 9 December 2026, 10:00), the en_GB locale, a
// temporary machine and user registry store, and the scripted prompts.
#include "platform/clsDBConnection.h"
#include "platform/fonts.h"
#include "support/scripted_prompts.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

// Creates a keyed database file at path from db/schema.sql.
void makeDatabase(const QString& path);
// The schema text.
QString schemaText();

}  // namespace testsupport

// Tests that measure laid-out text need the font the layouts were measured with. Without
// it they are skipped, and Fonts.TheLayoutFontIsInstalled alone fails, naming the font.
#define REQUIRE_LAYOUT_FONT()                                                        \
    do {                                                                             \
        if (!fonts::layoutFontInstalled()) GTEST_SKIP() << fonts::missingLayoutFontMessage().toStdString(); \
    } while (0)

class QuorvelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A connection of the test's own to the test database.
    db::Connection& conn();
    QString dir() const { return tmp_->path(); }

    QString dbPath;
    ScriptedPrompts prompts;

private:
    std::unique_ptr<QTemporaryDir> tmp_;
    std::unique_ptr<clsDBConnection> conn_;
};
