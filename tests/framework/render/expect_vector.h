// Compares a vector's three components with expected values: exactly, or
// within a tolerance.
#pragma once

#include <gtest/gtest.h>

#include "framework/render/vector_math.h"

inline void expect_vec(const TGLVECTOR& v, float x, float y, float z, float tolerance = 0) {
  if (tolerance == 0) {
    EXPECT_EQ(v.X, x);
    EXPECT_EQ(v.Y, y);
    EXPECT_EQ(v.Z, z);
  } else {
    EXPECT_NEAR(v.X, x, tolerance);
    EXPECT_NEAR(v.Y, y, tolerance);
    EXPECT_NEAR(v.Z, z, tolerance);
  }
}
