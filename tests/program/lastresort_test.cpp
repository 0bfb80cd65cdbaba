#include "platform/database.h"
#include "program/lastresort.h"
#include "support/fixture.h"

#include <QPushButton>
#include <QTest>

#include <functional>
#include <stdexcept>

namespace {

class LastResort : public QuorvelTest {};

// What a click handler throws reaches the handler through Qt's own dispatch, is shown,
// and the button goes on working: a second failure is shown too.
TEST_F(LastResort, AFailureEscapingAClickIsShownAndTheProgramGoesOn) {
    const struct {
        const char* name;
        std::function<void()> fail;
        QString shown;
        prompts::Icon icon;
    } cases[] = {
        {"input", [] { throw app::InputError("The arrival date \"31/02\" is not a valid date."); },
         "The arrival date \"31/02\" is not a valid date.", prompts::Icon::Information},
        {"database", [] { throw db::Error("database is locked", 5); }, "database is locked", prompts::Icon::Information},
        {"programming error", [] { throw std::out_of_range("vector::at"); },
         "An unexpected error stopped the last action before it was finished:\nvector::at", prompts::Icon::Critical},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPushButton button("Go");
        int clicks = 0;
        QObject::connect(&button, &QPushButton::clicked, [&] {
            ++clicks;
            c.fail();
        });
        button.show();
        for (int round = 0; round < 2; ++round) {
            prompts.expectMessage(c.shown, c.icon, "");
            const bool handled = lastresort::guard([&] {
                QTest::mouseClick(&button, Qt::LeftButton);
                return true;
            });
            EXPECT_FALSE(handled);
            prompts.verify();
        }
        EXPECT_EQ(clicks, 2);
    }
}

TEST_F(LastResort, HandlingThatSucceedsIsPassedThrough) {
    EXPECT_TRUE(lastresort::guard([] { return true; }));
    EXPECT_FALSE(lastresort::guard([] { return false; }));
    EXPECT_TRUE(prompts.messages().isEmpty());
}

}  // namespace
