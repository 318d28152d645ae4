#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

// Ends a test that cannot run without a program or package that scripts/install-deps installs. On a
// developer's machine without it the test is skipped; where the variable CI is set it fails, so that
// a missing install step cannot pass unseen.
#define GRN_NEEDS_INSTALLED(what)                                                                            \
    do {                                                                                                     \
        if (std::getenv("CI"))                                                                               \
            GTEST_FAIL() << what << " is missing (scripts/install-deps installs it)";                        \
        GTEST_SKIP() << what << " is missing (scripts/install-deps installs it)";                            \
    } while (0)
