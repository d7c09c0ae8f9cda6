// The library loaded with the Mersenne Twister seeded from 123, and a worksheet.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "quorbit/generators.h"
#include "quorbit/workbook.h"

namespace quorbit {

class SeededLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    QuorbitLoad();
    dSetSeed(123);
    sheet_ = Worksheet::Create();
  }
  void TearDown() override { QuorbitUnload(); }
  std::shared_ptr<Worksheet> sheet_;
};

}  // namespace quorbit
