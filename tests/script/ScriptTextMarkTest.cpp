// A script that an editor started with a UTF-8 byte-order mark reads as the
// script without it (the engine's text readers: tests/engine/TextMarkTest).
#include <gtest/gtest.h>

#include <string>

#include "engine/TextMarkFixture.h"
#include "script/Script.h"

namespace {

using textmark::TextMarkTest;

TEST_F(TextMarkTest, AMarkedScriptReadsAsTheScriptWithoutIt) {
  const auto statements = [](const char* file) {
    WvStrings script;
    if (!script.Load(file)) return std::string("not opened");
    std::string out;
    char statement[256];
    while (script.ReadStatement(statement, sizeof statement)) out += std::string(statement) + "|";
    return out;
  };
  const std::string text = "Say(\"hi\");\r\nSetMainLum(20);\r\n";
  ExpectMarksSkipped({{"in the pack", "\\script\\Common\\start.txt", text, true,
                       [&] { return statements("\\script\\Common\\start.txt"); }},
                      {"on disk", "\\script\\Common\\start.txt", text, false,
                       [&] { return statements("\\script\\Common\\start.txt"); }}});
}

}  // namespace
