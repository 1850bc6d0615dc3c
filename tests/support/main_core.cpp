#include "shell/passwords.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdio>

// What CTest takes for "skipped".
constexpr int kSkipped = 77;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The run against the database server needs one named (scripts/test starts a throw-away one).
    if (!qEnvironmentVariableIsEmpty("KV_TEST_SERVER") && qEnvironmentVariableIsEmpty("PGHOST")) {
        std::puts("KV_TEST_SERVER is set but no server is named (PGHOST): skipped");
        return kSkipped;
    }
    kv::passwords::useMinimumCost(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
