/*
 * Pins the encoding directory at 29 rows, so adding or dropping one fails.
 */
#include <gtest/gtest.h>

#include "catalogue/encoding_directory.h"

TEST(EncodingDirectory, HasTwentyNineRows) { EXPECT_EQ(slotwright::encoding_directory().size(), 29u); }
