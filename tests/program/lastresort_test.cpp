#include "platform/database.h"
#include "program/lastresort.h"
#include "support/fixture.h"

#include <QApplication>
#include <QEvent>

#include <functional>
#include <stdexcept>

namespace {

class LastResort : public QuorvelTest {};

// An object whose handling of an event runs a window's code, as a click handler does.
class Handler : public QObject {
public:
    std::function<void()> onEvent;
    int handled = 0;
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        ++handled;
        onEvent();
        return true;
    }
};

// What an event handler throws is caught where the program's QApplication::notify
// catches it, shown, and the handler goes on working: a second failure is shown too.
TEST_F(LastResort, AFailureEscapingAnEventHandlerIsShownAndTheProgramGoesOn) {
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
        Handler target;
        target.onEvent = c.fail;
        for (int round = 0; round < 2; ++round) {
            prompts.expectMessage(c.shown, c.icon, "");
            QEvent event(QEvent::User);
            EXPECT_FALSE(lastresort::guard([&] { return QApplication::instance()->notify(&target, &event); }));
            prompts.verify();
        }
        EXPECT_EQ(target.handled, 2);
    }
}

TEST_F(LastResort, HandlingThatSucceedsIsPassedThrough) {
    EXPECT_TRUE(lastresort::guard([] { return true; }));
    EXPECT_FALSE(lastresort::guard([] { return false; }));
    EXPECT_TRUE(prompts.messages().isEmpty());
}

}  // namespace
