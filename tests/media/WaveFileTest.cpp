// Reading wave files: the one accepted shape, and everything refused.
#include <gtest/gtest.h>

#include "gamedata/WavWriter.h"
#include "media/WaveFile.h"
#include "support/TestSupport.h"

namespace {

using gamedata::Chunk;
using gamedata::WaveBytes;
using gamedata::WaveSpec;

// Builds wave files in memory, spoils chosen header details, writes them to the test's game folder
// and opens them through TWaveFile. The first test checks which headers Open accepts and which
// fields it fills in, and the later ones read samples from accepted files. Open has to come first,
// since it sets DataStart, DataSize and the read position that Read and Rewind work from.
class WaveFileTest : public testsupport::GameFolderTest {};

// Sets only what the caller names and leaves the rest of WaveSpec at its defaults, so a test can
// change further fields to contradict the format.
WaveSpec MakeWave(std::uint16_t channels, std::uint16_t bits, std::uint32_t fmtSize = 16) {
  WaveSpec s;
  s.channels = channels;
  s.bitsPerSample = bits;
  s.formatChunkSize = fmtSize;
  return s;
}

TEST_F(WaveFileTest, OpensOnlyTheExactShapeOfAPlayablePcmWave) {
  const std::string samples(400, '\x11');
  WaveSpec listBeforeData = MakeWave(1, 16);
  listBeforeData.chunksBeforeData = Chunk("LIST", "INFOabcd");
  WaveSpec noData = MakeWave(1, 16);
  noData.dataChunk = false;
  WaveSpec badAlign = MakeWave(2, 16);
  // Two 16-bit channels make 4 bytes per sample frame, so 2 is wrong.
  badAlign.blockAlign = 2;
  WaveSpec badRate = MakeWave(1, 16);
  // The real rate would be 22050 * 2 = 44100 bytes per second.
  badRate.avgBytesPerSec = 1;
  WaveSpec floatTag = MakeWave(1, 16);
  floatTag.formatTag = 3;
  WaveSpec extensible = MakeWave(2, 16, 40);
  extensible.formatTag = 0xFFFE;
  std::string riffx = WaveBytes(MakeWave(1, 16), samples);
  riffx[3] = 'X';
  // The format body runs from byte 20 to 40, so a cut at 36 keeps 16 of the 20 bytes its chunk
  // size promises.
  const std::string fmtCutShort = WaveBytes(MakeWave(1, 16, 20), samples).substr(0, 36);
  // The 40-byte body would end at byte 60. A cut at 50 leaves the leading fields whole and falls
  // in the bytes that Open skips.
  const std::string skippedCutShort = WaveBytes(MakeWave(1, 16, 40), samples).substr(0, 50);
  // With a 16-byte format chunk the data size occupies bytes 40 to 43, so half of it is lost.
  const std::string sizeCutShort = WaveBytes(MakeWave(1, 16), samples).substr(0, 42);

  struct Case {
    const char* what;
    std::string bytes;
    bool opens;
    std::uint16_t channels, bits;
    // 12 bytes of RIFF header, 8 of format chunk header, the format body and 8 of data chunk
    // header: 28 + 16 = 44, 28 + 18 = 46, 28 + 20 = 48.
    std::uint32_t dataStart;
    // 8-bit PCM is unsigned with its middle at 128, while 16-bit PCM is signed around 0.
    std::uint8_t silence;
  };
  const Case cases[] = {
      {"format chunk 16, 16-bit mono", WaveBytes(MakeWave(1, 16), samples), true, 1, 16, 44, 0},
      {"format chunk 18, 8-bit stereo", WaveBytes(MakeWave(2, 8, 18), samples), true, 2, 8, 46, 128},
      {"format chunk 20 skips two bytes, 16-bit stereo", WaveBytes(MakeWave(2, 16, 20), samples), true, 2, 16, 48, 0},
      {"8-bit mono", WaveBytes(MakeWave(1, 8), samples), true, 1, 8, 44, 128},
      {"a LIST chunk before data", WaveBytes(listBeforeData, samples), false, 0, 0, 0, 0},
      {"floating point", WaveBytes(floatTag, samples), false, 0, 0, 0, 0},
      {"extensible format", WaveBytes(extensible, samples), false, 0, 0, 0, 0},
      {"short header", WaveBytes(MakeWave(1, 16), samples).substr(0, 12), false, 0, 0, 0, 0},
      {"no data chunk", WaveBytes(noData, samples), false, 0, 0, 0, 0},
      {"format chunk beyond the file", fmtCutShort, false, 0, 0, 0, 0},
      {"skipped format bytes beyond the file", skippedCutShort, false, 0, 0, 0, 0},
      {"data size cut short", sizeCutShort, false, 0, 0, 0, 0},
      {"format chunk of 14 bytes", WaveBytes(MakeWave(1, 16, 14), samples), false, 0, 0, 0, 0},
      {"block align contradicts the format", WaveBytes(badAlign, samples), false, 0, 0, 0, 0},
      {"byte rate contradicts the format", WaveBytes(badRate, samples), false, 0, 0, 0, 0},
      {"three channels", WaveBytes(MakeWave(3, 16), samples), false, 0, 0, 0, 0},
      {"24 bits", WaveBytes(MakeWave(1, 24), samples), false, 0, 0, 0, 0},
      {"not RIFF", riffx, false, 0, 0, 0, 0},
      {"empty file", "", false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.Write("\\sound\\t.wav", c.bytes);
    TWaveFile wave;
    ASSERT_EQ(wave.Open("\\sound\\t.wav"), c.opens ? 1 : 0);
    if (!c.opens) continue;
    EXPECT_EQ(wave.Format.formatTag, 1);
    EXPECT_EQ(wave.Format.channels, c.channels);
    EXPECT_EQ(wave.Format.bitsPerSample, c.bits);
    EXPECT_EQ(wave.Format.samplesPerSec, 22050u);
    // Also 0 for a 16-byte format chunk, which has no room for this field.
    EXPECT_EQ(wave.Format.extraSize, 0);
    EXPECT_EQ(wave.DataStart, c.dataStart);
    EXPECT_EQ(wave.DataSize, 400u);
    EXPECT_EQ(wave.SilenceByte(), c.silence);
    char first = 0;
    EXPECT_EQ(wave.Read(&first, 1), 1u);  // Open left the position at the first sample
    EXPECT_EQ(first, '\x11');
  }
  TWaveFile wave;
  EXPECT_EQ(wave.Open("\\sound\\missing.wav"), 0);
}

TEST_F(WaveFileTest, ReadStopsAtTheChunkEndAndAtTheFileEnd) {
  std::string data;
  // Each byte equals its offset, so a value read back tells where it came from.
  for (int i = 0; i < 100; ++i) data.push_back(static_cast<char>(i));
  // A chunk after "data" is never read as samples.
  dir_.Write("\\a.wav", WaveBytes(MakeWave(1, 16), data) + Chunk("LIST", std::string(50, 'x')));
  TWaveFile wave;
  ASSERT_EQ(wave.Open("\\a.wav"), 1);
  char buf[1000];
  EXPECT_EQ(wave.Read(buf, 40), 40u);
  EXPECT_EQ(wave.Read(buf, 40), 40u);
  EXPECT_EQ(wave.Read(buf, 40), 20u);
  // 40 + 40 + 20 bytes reach the end of the chunk, so the last one holds 99.
  EXPECT_EQ(buf[19], 99);
  EXPECT_EQ(wave.Read(buf, 40), 0u);
  // Still 100 after everything was read: it counts the whole chunk, not what remains.
  EXPECT_EQ(wave.DataAvailable(), 100u);

  // The header claims 1000 bytes and the file holds 300 of them.
  WaveSpec claims = MakeWave(1, 16);
  claims.dataSize = 1000;
  dir_.Write("\\b.wav", WaveBytes(claims, std::string(300, 'y')));
  // Opened again without Close, so nothing of the first file's size or position may carry over.
  ASSERT_EQ(wave.Open("\\b.wav"), 1);
  EXPECT_EQ(wave.DataSize, 1000u);
  // DataSize repeats the header's claim, while DataAvailable is limited by what the file holds.
  EXPECT_EQ(wave.DataAvailable(), 300u);
  EXPECT_EQ(wave.Read(buf, 1000), 300u);
  EXPECT_EQ(wave.Read(buf, 1000), 0u);
}

TEST_F(WaveFileTest, RewindGoesBackToTheFirstSampleAndCloseClears) {
  // The samples start at byte 46 here, so a Rewind to the start of the file would return header
  // bytes.
  dir_.Write("\\a.wav", WaveBytes(MakeWave(1, 8, 18), "abcdefgh"));
  TWaveFile wave;
  ASSERT_EQ(wave.Open("\\a.wav"), 1);
  char buf[8] = {};
  ASSERT_EQ(wave.Read(buf, 8), 8u);
  wave.Rewind();
  // A fresh buffer, so the bytes left in buf by the first read cannot satisfy the check.
  char again[3] = {};
  ASSERT_EQ(wave.Read(again, 3), 3u);
  EXPECT_EQ(std::string(again, 3), "abc");
  wave.Close();
  EXPECT_EQ(wave.DataSize, 0u);
  EXPECT_EQ(wave.DataStart, 0u);
  EXPECT_EQ(wave.Read(buf, 8), 0u);
}

}  // namespace
