#pragma once
// The fixture of the tests of windows: the common fixture (support/dbfixture.h) with the
// scripted prompts, which every prompt of the test must match.
#include "core/clsDBConnection.h"
#include "platform/desktop/fonts.h"
#include "support/dbfixture.h"
#include "support/scripted_prompts.h"

class QApplication;

namespace testsupport {

// The application object the test program runs under: a QApplication, unless a test
// file of the program chooses another with a static UseApplication (the program's own,
// so that its tests run under its last-resort handler).
using ApplicationMaker = QApplication* (*)(int& argc, char** argv);
struct UseApplication {
    explicit UseApplication(ApplicationMaker make);
};

}  // namespace testsupport

// Tests that measure laid-out text need the font the layouts were measured with. Without
// it they are skipped, and Fonts.TheLayoutFontIsInstalled alone fails, naming the font.
#define REQUIRE_LAYOUT_FONT()                                                                               \
    do {                                                                                                    \
        if (!fonts::layoutFontInstalled()) GTEST_SKIP() << fonts::missingLayoutFontMessage().toStdString(); \
    } while (0)

class QuorvelTest : public DatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    ScriptedPrompts prompts;
};
