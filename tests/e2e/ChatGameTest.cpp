// The chat in the headless game on the demo arena: F11 opens the input
// line, English and Chinese typed through the pinyin box with the demo
// dictionary go out as one line and are echoed in white, the cheat keyword
// stays on the machine, and the box and the echo are drawn where they
// belong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/Headless.h"
#include "e2e/Lobby.h"
#include "e2e/TitleFrame.h"
#include "support/TestSupport.h"

namespace {

// A script of key presses, one every other frame from `frame` on.
class Keys {
 public:
  explicit Keys(int frame) : frame_(frame) {}
  Keys& Press(int code) {
    script_ += std::to_string(frame_) + " key " + std::to_string(code) + " down\n";
    script_ += std::to_string(frame_ + 1) + " key " + std::to_string(code) + " up\n";
    frame_ += 2;
    return *this;
  }
  Keys& Line(const std::string& text) {
    script_ += std::to_string(frame_) + " " + text + "\n";
    return *this;
  }
  int Frame() const { return frame_; }
  const std::string& Script() const { return script_; }

 private:
  int frame_;
  std::string script_;
};

constexpr int kF11 = 87, kShift = 42, kEnter = 28, kSpace = 57;
constexpr int kH = 35, kI = 23, kN = 49, kA = 30, kO = 24, kL = 38, kY = 21, kU = 22, kE = 18;

// The trace lines' texts without their frame numbers, in order.
std::vector<std::string> Texts(const std::string& trace) {
  std::vector<std::string> out;
  for (const std::string& line : e2e::Lines(trace)) {
    const std::size_t space = line.find(' ');
    out.push_back(space == std::string::npos ? line : line.substr(space + 1));
  }
  return out;
}

bool Has(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& l : lines) {
    if (l == text) return true;
  }
  return false;
}

TEST(ChatGame, EnglishAndPinyinGoOutAsOneLineAndTheKeywordStaysHere) {
  testsupport::TempDir dir;
  const std::string game = dir.path() + "/game";
  ASSERT_TRUE(e2e::MakeGameFolder(game));
  const std::string trace = dir.path() + "/trace.txt";
  const std::string boxShot = dir.path() + "/box.bmp", lineShot = dir.path() + "/line.bmp";
  Keys keys(18);
  keys.Press(kF11).Press(kH).Press(kI).Press(kShift).Press(kN).Press(kI);
  keys.Line("screenshot " + boxShot);
  keys.Press(kH).Press(kA).Press(kO).Press(kSpace).Press(kEnter).Press(kShift).Press(kEnter);
  keys.Line("screenshot " + lineShot);
  for (int k : {kL, kA, kN, kY, kU, kE, kEnter}) keys.Press(k);
  keys.Line("quit");
  ASSERT_EQ(e2e::RunGame(game, "0 instance e2e-chat\n0 trace " + trace +
                                   "\n" + e2e::EnterGame(game) + keys.Script()),
            0)
      << e2e::ReadFile(game + "/.e2e-stderr.txt");
  const auto lines = Texts(e2e::ReadFile(trace));
  const std::string all = e2e::ReadFile(trace);
  EXPECT_EQ(e2e::ReadFile(game + "/debug.txt").find("PY::Load"), std::string::npos) << e2e::ReadFile(game + "/debug.txt");
  EXPECT_TRUE(Has(lines, "pinyin box font 16 colour 65535 at 0,280: composed \"\" typed \"ni\" candidates "
                         "\"1-你 2-拟 3-尼 4-呢 5-泥 6-妮 7-腻 8-逆 9-倪 0-昵\""))
      << all;
  EXPECT_TRUE(Has(lines, "pinyin box font 16 colour 65535 at 0,280: composed \"你好\" typed \"\" candidates \"\""))
      << all;
  EXPECT_TRUE(Has(lines, "chat line font 16 colour white: hi你好")) << all;
  // Not a command: handed to the network game (a session of one sends it
  // nowhere).
  EXPECT_TRUE(Has(lines, "chat entered \"hi你好\": command 0, sent 0") ||
              Has(lines, "chat entered \"hi你好\": command 0, sent 1"))
      << all;
  EXPECT_TRUE(Has(lines, "chat cheats 1")) << all;
  EXPECT_TRUE(Has(lines, "chat entered \"lanyue\": command 1, sent 0")) << all;

  // The box stands at (0, 280), the echo at (0, 20): white glyph pixels
  // where the 16-dot font drew them.
  const e2e::Frame box = e2e::ReadShot(boxShot), line = e2e::ReadShot(lineShot);
  ASSERT_EQ(box.size(), 640u * 480u);
  ASSERT_EQ(line.size(), 640u * 480u);
  auto white = [](const e2e::Frame& f, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) n += f[y * 640 + x] == e2e::Rgb8{255, 255, 255};
    }
    return n;
  };
  EXPECT_GT(white(box, 30, 314, 16, 16), 20);   // "ni"
  EXPECT_GT(white(box, 30, 340, 560, 16), 300);  // the candidates
  EXPECT_GT(white(box, 0, 380, 16, 16), 20);     // "hi" on the input line
  EXPECT_GT(white(line, 0, 20, 48, 16), 60);     // "hi你好" echoed
  // The box's lacquer is dark and its rim gold.
  const e2e::Rgb8 lacquer = box[300 * 640 + 545], rim = box[282 * 640 + 300];
  EXPECT_LT(lacquer.r + lacquer.g + lacquer.b, 150) << int(lacquer.r) << " " << int(lacquer.g);
  EXPECT_GT(rim.r, 150);
  EXPECT_GT(rim.g, 100);
  EXPECT_LT(rim.b, rim.g);
}

}  // namespace
