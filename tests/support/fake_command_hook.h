#pragma once

#include "services/command_hook.h"

namespace ostrel::testing {

// A window hook that counts its installs and removes; commands are given to `received` by hand.
class FakeCommandHook : public CommandHook {
 public:
  void Install() override { ++installs; }
  bool Remove() override {
    ++removes;
    return removeSucceeds;
  }

  int installs = 0;
  int removes = 0;
  bool removeSucceeds = true;
};

}  // namespace ostrel::testing
