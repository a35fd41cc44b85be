// The headless devices' script commands.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/headless/HeadlessInput.h"
#include "platform/headless/HeadlessInternal.h"

namespace {

// Splits at every single space, so "key 30 down" gives three words. Two spaces in a row give an
// empty word between them, while a trailing space adds none and an empty line gives no words.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < line.size()) {
    const std::size_t end = line.find(' ', pos);
    out.push_back(line.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return out;
}

class HeadlessInputTest : public ::testing::Test {
 protected:
  // A fatal failure here skips the test's body, but gtest still runs TearDown.
  void SetUp() override {
    plat::headless::InputReset();
    ASSERT_TRUE(plat::InputOpen());
    ASSERT_TRUE(plat::InputCreateDevice(plat::InputDevice::Mouse));
    ASSERT_TRUE(plat::InputCreateDevice(plat::InputDevice::Keyboard));
    ASSERT_TRUE(plat::InputAcquire(plat::InputDevice::Mouse));
    ASSERT_TRUE(plat::InputAcquire(plat::InputDevice::Keyboard));
  }
  void TearDown() override {
    plat::InputClose();
    plat::headless::InputReset();
  }
  // Returns the handler's verdict and lets its exceptions through, which the malformed number
  // cases rely on.
  static bool Run(const std::string& line) { return plat::headless::HandleInputCommand(Words(line)); }
};

TEST_F(HeadlessInputTest, CommandsSetWhatTheDevicesRead) {
  ASSERT_TRUE(Run("key 30 down"));
  ASSERT_TRUE(Run("key 200 down"));
  ASSERT_TRUE(Run("key 200 up"));
  ASSERT_TRUE(Run("mouse at 100 50"));
  ASSERT_TRUE(Run("mouse move -30 5"));
  ASSERT_TRUE(Run("mouse right down"));
  std::uint8_t keys[256] = {};
  ASSERT_TRUE(plat::InputReadKeyboard(keys));
  EXPECT_EQ(keys[30], 0x80);
  EXPECT_EQ(keys[200], 0);
  plat::MouseState mouse;
  ASSERT_TRUE(plat::InputReadMouse(mouse));
  // Placing and moving add up until the device is read: 100 - 30 = 70 across and 50 + 5 = 55 down,
  // counted from 0, 0.
  EXPECT_EQ(mouse.dx, 70);
  EXPECT_EQ(mouse.dy, 55);
  EXPECT_EQ(mouse.left, 0);
  EXPECT_EQ(mouse.right, 0x80);
  std::int32_t x = 0, y = 0;
  ASSERT_TRUE(plat::GetCursorPos(x, y));
  EXPECT_EQ(x, 70);
  EXPECT_EQ(y, 55);

  // The cursor stays on the 640x480 desktop; the device sees only what it moved.
  ASSERT_TRUE(Run("mouse at 900 -4"));
  ASSERT_TRUE(plat::GetCursorPos(x, y));
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 0);
  ASSERT_TRUE(plat::InputReadMouse(mouse));
  // The earlier read used up the first movement, so this counts from 70, 55 to the clamped
  // position: 639 - 70 = 569 and 0 - 55 = -55.
  EXPECT_EQ(mouse.dx, 569);
  EXPECT_EQ(mouse.dy, -55);

  // Both reads must now fail, though the devices were acquired and read well before.
  ASSERT_TRUE(Run("input fail"));
  EXPECT_FALSE(plat::InputReadKeyboard(keys));
  EXPECT_FALSE(plat::InputReadMouse(mouse));
}

TEST_F(HeadlessInputTest, MalformedCommandsAreRefusedOrThrow) {
  // false: not an input command (the script reports an unknown command);
  // a throw: a bad number (reported as such).
  for (const char* line : {"key 30", "key 30 sideways", "mouse left pressed", "mouse move 1", "input", "keys 1 up"})
    EXPECT_FALSE(Run(line)) << line;
  // Key numbers just outside 1 to 255, a word that is no number, trailing characters after a
  // digit, and a value too large for 32 bits.
  for (const char* line : {"key 0 down", "key 256 down", "key x down", "mouse at 1 2x", "mouse move 1 99999999999"})
    EXPECT_THROW(Run(line), std::exception) << line;
}

}  // namespace
