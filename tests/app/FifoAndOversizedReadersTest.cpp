// Every reader of data files, given a FIFO, a folder or a file far larger than
// its kind can be in place of its file: it returns at once (never waiting for
// a FIFO's writer, never reading the huge file) and refuses the file with its
// usual message.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "app/CfgNode.h"
#include "app/FileUtils.h"
#include "app/OCSVDataset.h"
#include "app/OIniDataset.h"
#include "app/OXmlDataset.h"
#include "audio/OOggFileReader.h"
#include "engine/ResourcePacks.h"
#include "platform/MappedFile.h"
#include "platform/ReadableFile.h"
#include "tests/ParamNames.h"
#include "tests/FifoFiles.h"

namespace {

using ld_test::SpecialFile;

struct Reader {
  const char* name;
  const char* file;    // under the test's folder
  // The largest file it takes; 0: no oversized case (a streamed file, or a
  // reader that cannot tell a refused file from one it could not parse; the
  // shared readers above show the limit for them).
  uint64_t largest;
  // The reader's answer: "read" when it took the file, "refused" when it
  // would not open it, else what it said.
  std::string (*read)(const std::string& folder);
};

std::string Said(bool ok, const std::string& why = "refused") { return ok ? "read" : why; }

const Reader kReaders[] = {
    {"ini", "LEVELS/options.ini", kMaxTextFileBytes,
     [](const std::string& f) {
       OIniDataset ini;
       return Said(ini.Load((f + "/LEVELS/options.ini").c_str(), 0xC5), ini.GetLoadError());
     }},
    {"csv", "LEVELS/levellist.csv", kMaxTextFileBytes,
     [](const std::string& f) {
       OCSVDataset csv;
       return Said(csv.Load((f + "/LEVELS/levellist.csv").c_str(), 0xC5), csv.GetLoadError());
     }},
    {"xml", "start_up_options.xml", 0,
     [](const std::string& f) {
       OXmlDataset xml;
       return Said(xml.Load((f + "/start_up_options.xml").c_str(), 0));
     }},
    {"cfg", "main_form.cfg", kMaxTextFileBytes,
     [](const std::string& f) {
       CfgNode cfg;
       const bool ok = cfg.LoadFile((f + "/main_form.cfg").c_str());
       return Said(ok, CfgLastError == kCfgCantOpen ? "refused" : "error " + std::to_string(CfgLastError));
     }},
    {"binary cfg", "form.bcfg", 0,
     [](const std::string& f) {
       CfgNode cfg;
       return Said(cfg.LoadBinary((f + "/form.bcfg").c_str(), 7));
     }},
    {"whole file", "some.txt", kMaxTextFileBytes,
     [](const std::string& f) {
       size_t size = 0;
       const bool ok = LoadWholeFile((f + "/some.txt").c_str(), &size) != nullptr;
       return Said(ok, platform::ReadableFileProblem(errno));
     }},
    {"level map limit", "LEVELS/a.map", kMaxLevelMapBytes,
     [](const std::string& f) {
       size_t size = 0;
       const bool ok = LoadWholeFile((f + "/LEVELS/a.map").c_str(), &size, kMaxLevelMapBytes) != nullptr;
       return Said(ok, platform::ReadableFileProblem(errno));
     }},
    {"keyed file", "keyed.bin", 0,
     [](const std::string& f) {
       char bytes[4];
       return Said(ReadKeyedFile((f + "/keyed.bin").c_str(), bytes, 0, 9));
     }},
    {"numbered file", "00000005.bin", 0,
     [](const std::string& f) {
       char bytes[4];
       return Said(LoadBinFileC(5, bytes, 0, f.c_str()));
     }},
    {"file size", "sized.bin", 0,
     [](const std::string& f) { return Said(GetDataFileSize((f + "/sized.bin").c_str()) >= 0); }},
    {"problem", "problem.txt", kMaxTextFileBytes,
     [](const std::string& f) {
       const std::string why = DescribeFileProblem((f + "/problem.txt").c_str());
       return Said(why.empty() || why == "empty", why);
     }},
    {"resource pack", "Data3.dat", kMaxPictureStoreBytes,
     [](const std::string& f) {
       std::unique_ptr<ODataFileCache> cache(CreateDataFileCache(1));
       size_t size = 0;
       return Said(cache->Load(3, &size, f.c_str()) != nullptr);
     }},
    {"mapped sound", "SOUNDS/click.wav", 0,
     [](const std::string& f) {
       platform::MappedFile file;
       return Said(file.Open(f + "/SOUNDS/click.wav"));
     }},
    {"ogg", "MUSIC/dusk.ogg", 0,
     [](const std::string& f) {
       OOggFileReader ogg;
       return Said(ogg.Open((f + "/MUSIC/dusk.ogg").c_str()) == 0);
     }},
};

struct SpecialCase {
  std::string name;
  Reader reader;
  SpecialFile kind;
};
void PrintTo(const SpecialCase& c, std::ostream* os) { *os << c.name; }

std::vector<SpecialCase> AllCases() {
  std::vector<SpecialCase> out;
  for (const Reader& r : kReaders)
    for (SpecialFile kind : {SpecialFile::Fifo, SpecialFile::Folder, SpecialFile::Oversized}) {
      if (kind == SpecialFile::Oversized && r.largest == 0) continue;
      out.push_back({std::string(r.name) + " " + ld_test::SpecialFileName(kind), r, kind});
    }
  return out;
}

class SpecialFileReaders : public ::testing::TestWithParam<SpecialCase> {};

TEST_P(SpecialFileReaders, RefuseAtOnceWithTheirMessage) {
  const SpecialCase& c = GetParam();
  TempDir dir;
  const std::string path = dir / c.reader.file;
  ASSERT_TRUE(ld_test::MakeSpecialFile(path, c.kind, c.reader.largest + 1));
  std::string said;
  EXPECT_TRUE(ld_test::ReturnsUnblocked(path, [&] { said = c.reader.read(dir.Path()); }))
      << "the reader waited for a writer of the FIFO";
  EXPECT_NE("read", said);
  // The readers that say why name what is wrong.
  const std::string reason = c.kind == SpecialFile::Fifo     ? "not a"
                             : c.kind == SpecialFile::Folder ? "folder"
                                                             : "too large";
  if (said != "refused") {
    EXPECT_NE(std::string::npos, said.find(reason)) << said;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialFileReaders, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<SpecialCase>& info) {
                           return ld_test::CaseName(info.index, info.param.name);
                         });

// A file of its kind's largest size still reads: the limit refuses only what
// the kind can never be.
TEST(SpecialFileReaders, TheLargestFileOfAKindStillReads) {
  TempDir dir;
  ASSERT_TRUE(ld_test::MakeSpecialFile(dir / "LEVELS/a.map", SpecialFile::Oversized, kMaxLevelMapBytes));
  size_t size = 0;
  const auto bytes = LoadWholeFile((dir / "LEVELS/a.map").c_str(), &size, kMaxLevelMapBytes);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(kMaxLevelMapBytes, size);
}

}  // namespace
