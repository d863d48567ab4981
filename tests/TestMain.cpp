// The tests' program: Google Test's own, with the temporary folders swept.
#include <gtest/gtest.h>

#include "TempFolders.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    SweepTempFolders();
    return RUN_ALL_TESTS();
}
