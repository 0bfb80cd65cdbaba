#include "support/fixture.h"

#include "platform/desktop/prompts.h"

void QuorvelTest::SetUp() {
    DatabaseTest::SetUp();
    prompts::setResponder(&prompts);
}

void QuorvelTest::TearDown() {
    // The prompts are checked while the test's connection is still open, as before.
    prompts.verify();
    prompts::setResponder(nullptr);
    DatabaseTest::TearDown();
}
