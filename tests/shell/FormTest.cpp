// The main form's handlers.
#include <gtest/gtest.h>

#include "engine/DisplayFixture.h"
#include "platform/Display.h"
#include "shell/Gvmain.h"

namespace {

class FormTest : public testsupport::DisplayTest {};

TEST_F(FormTest, ActivationRestoresALostDisplaySurface) {
  plat::headless::HandleDisplayCommand({"lose"});
  ASSERT_TRUE(plat::DisplayIsLost());
  TGameForm form;
  form.OnActive();
  EXPECT_FALSE(plat::DisplayIsLost());
  // The next frame locks and flips again.
  EXPECT_EQ(DDLockBackBuf(), 1);
  DDUnlockBackBuf();
  const auto presents = plat::headless::PresentCount();
  DDFlip();
  EXPECT_EQ(plat::headless::PresentCount(), presents + 1);
}

}  // namespace
