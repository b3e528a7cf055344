/*
 * Tests the desktop pack service, from first download to restart, against a source folder on disk.
 * A test writes packs and a manifest with TestPackSource, lets DesktopPacks start a download and
 * calls frame() until it ends; notices arrive in got and log lines in log through callbacks.
 * Results are then checked in the store folder, where an installed pack is a link to a versioned
 * folder under .v. The parameterised cases damage the source first, and the update cases look at
 * what a failure or a crash leaves behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/outside/desktop_packs.h"
#include "services/outside/folder_pack_source.h"
#include "tests/runtime/scratch_dir.h"
#include "tests/support/test_packs.h"

namespace hp {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::TestPack;
using test::TestPackSource;

const std::string kReady = R"({"r":"ready"})";
const std::string kStart = R"({"r":"start"})";

// Sizes of 11 and 4 bytes, 15 in all, which the progress checks and the damage cases' messages
// rely on. One file lies in a subfolder, so that nested paths are covered.
const TestPack kGerman{"de", 1, {{"gc_red.ogg", "rot rot rot"}, {"more/gc_blue.ogg", "blau"}}};

std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Every file under a pack folder, by its path inside it.
std::map<std::string, std::string> files_of(const fs::path& folder) {
  std::map<std::string, std::string> out;
  // With an error code instead of exceptions, a missing folder gives an empty map. A link given as
  // the folder itself is opened, so an installed pack can be read through its name, but links met
  // further down are not entered.
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(folder, ec))
    if (e.is_regular_file()) out[fs::relative(e.path(), folder).string()] = read(e.path());
  return out;
}

class Packs : public testing::Test {
 protected:
  Packs() : source(dir.path() / "source") {}

  fs::path store_dir() const { return dir.path() / "save" / "packs"; }
  fs::path builtin_dir() const { return dir.path() / "data" / "voice"; }

  std::unique_ptr<DesktopPacks> make_on(const fs::path& store, size_t bytes_per_frame = 4) {
    DesktopPacksSettings settings;
    settings.bytes_per_frame = bytes_per_frame;
    // online is read through the callback whenever the service asks, so a test can drop the
    // network in mid-download by changing the field.
    return std::make_unique<DesktopPacks>(
        std::make_unique<FolderPackSource>(source.folder()), store, builtin_dir(), settings,
        [this] { return online; }, [this](json n) { got.push_back(std::move(n)); },
        [this](const std::string& line) { log.push_back(line); });
  }
  void make(size_t bytes_per_frame = 4) { packs = make_on(store_dir(), bytes_per_frame); }

  // Frames until the download under way ends; how many it took.
  int run(int limit = 10000) {
    int frames = 0;
    while (packs->downloading() && frames < limit) {
      packs->frame();
      ++frames;
    }
    return frames;
  }
  std::vector<json> with_status(const std::string& status) const {
    std::vector<json> out;
    for (const json& n : got)
      if (n.value("status", "") == status) out.push_back(n);
    return out;
  }
  // Installs `pack` from a true source; fails the test when it does not install.
  void install(const TestPack& pack) {
    // Writing the source replaces what its manifest lists. An existing service is kept, so a
    // second call is an update through the same one; only when there is none yet is it created,
    // with make()'s defaults.
    source.write({pack});
    if (!packs) make();
    ASSERT_EQ(packs->start(pack.name), kStart);
    run();
    ASSERT_EQ(packs->check(pack.name), kReady) << (log.empty() ? "" : log.back());
  }

  testing_support::ScratchDir dir;
  TestPackSource source;
  bool online = true;
  std::vector<json> got;
  std::vector<std::string> log;
  // Declared last and so destroyed first, while the fields its callbacks use are still there.
  std::unique_ptr<DesktopPacks> packs;
};

TEST_F(Packs, ADownloadMovesOnWithTheFramesAndInstallsTheVerifiedPack) {
  source.write({kGerman});
  make(4);
  EXPECT_EQ(packs->list_first("./"), "de");
  EXPECT_EQ(packs->list_next(), "");
  EXPECT_EQ(packs->check("de"), R"({"r":"remote"})");
  ASSERT_EQ(packs->start("de"), kStart);
  EXPECT_TRUE(got.empty()) << "the source answers from the next frame on";
  EXPECT_EQ(packs->start("de"), R"({"r":"busy"})");

  const int frames = run();
  EXPECT_GE(frames, 4) << "15 bytes at 4 a frame";
  const auto progress = with_status("download");
  ASSERT_GE(progress.size(), 4u);
  // Starting below zero lets a first notice of 0 bytes pass the order check, while the max() keeps
  // the -1 out of the step: a first notice of 4 counts as 4, not 5.
  double last = -1;
  for (const json& p : progress) {
    EXPECT_EQ(p["total_size"], 15);
    const double d = p["downloaded_size"].get<double>();
    EXPECT_GE(d, last);
    EXPECT_LE(d - std::max(last, 0.0), 4) << "never more than a frame's worth";
    last = d;
  }
  EXPECT_EQ(last, 15);
  ASSERT_EQ(with_status("complete").size(), 1u);
  EXPECT_EQ(got.back()["status"], "complete");
  EXPECT_EQ(got.back()["id"], "remote_assets");

  EXPECT_EQ(packs->check("de"), kReady);
  EXPECT_EQ(files_of(store_dir() / "de"), kGerman.files);
  const auto found = packs->locate("de", "more/gc_blue.ogg");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->label, "packs/de/more/gc_blue.ogg");
  EXPECT_EQ(read(found->file), "blau");
  EXPECT_FALSE(fs::exists(store_dir() / ".tmp" / "de")) << "no download folder left";
  const auto others = fs::perms::group_all | fs::perms::others_all;
  for (const fs::path& p : {store_dir(), store_dir() / ".v", store_dir() / "de" / "more",
                            store_dir() / "de" / "more" / "gc_blue.ogg"})
    EXPECT_EQ(fs::status(p).permissions() & others, fs::perms::none) << p << " is the user's only";
}

struct Damage {
  const char* name;
  std::function<void(TestPackSource&)> damage;  // done after the service knows the good one
  const char* reason;
};

void PrintTo(const Damage& d, std::ostream* os) {
  *os << d.name;
}

class PackDamage : public Packs, public testing::WithParamInterface<Damage> {};

TEST_P(PackDamage, EndsTheDownloadWithAnErrorAndUsesNothing) {
  source.write({kGerman});
  // The service is made while the source is still good and the damage comes before start(), so
  // what it learned earlier must not let the download succeed.
  make(4);
  GetParam().damage(source);
  ASSERT_EQ(packs->start("de"), kStart);
  run();
  ASSERT_FALSE(got.empty());
  const json& last = got.back();
  EXPECT_EQ(last["status"], "error");
  EXPECT_NE(last["reason"].get<std::string>().find(GetParam().reason), std::string::npos)
      << last["reason"];
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find(GetParam().reason), std::string::npos) << log.back();
  EXPECT_TRUE(with_status("complete").empty());

  EXPECT_NE(packs->check("de"), kReady);
  EXPECT_FALSE(packs->locate("de", "gc_red.ogg"));
  // symlink_status() looks at the link itself; a plain exists() follows it and would miss a link
  // left pointing at nothing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(store_dir() / "de")));
  EXPECT_FALSE(fs::exists(store_dir() / ".tmp" / "de"));
  EXPECT_TRUE(files_of(store_dir()).empty()) << "not a byte of it is kept";
  EXPECT_FALSE(fs::exists(store_dir() / "evil")) << "nothing written outside its folder";
  std::error_code none_yet;
  for (const auto& e : fs::directory_iterator(dir.path() / "save", none_yet))
    EXPECT_EQ(e.path().filename(), "packs") << "nothing written outside the store";

  // The service is not stuck: once the source is mended the same pack comes whole.
  source.write({kGerman});
  ASSERT_EQ(packs->start("de"), kStart);
  run();
  EXPECT_EQ(packs->check("de"), kReady);
}

json manifest_with(TestPackSource& s, const std::function<void(json&)>& change) {
  json m = s.manifest();
  change(m);
  return m;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackDamage,
    testing::Values(
        Damage{"WrongHash",
               [](TestPackSource& s) { s.write_file("de", "gc_red.ogg", "ROT ROT ROT"); },
               "SHA-256"},
        Damage{"TruncatedFile", [](TestPackSource& s) { s.write_file("de", "gc_red.ogg", "rot"); },
               "ends after 3 of its declared 11 bytes"},
        Damage{"OversizedFile",
               [](TestPackSource& s) {
                 s.write_file("de", "gc_red.ogg", "rot rot rot" + std::string(5000, 'x'));
               },
               "bigger than its declared 11 bytes"},
        Damage{"MissingFile",
               [](TestPackSource& s) { fs::remove(s.folder() / "de" / "more" / "gc_blue.ogg"); },
               "cannot be read"},
        Damage{"TraversalPath",
               [](TestPackSource& s) {
                 // The file really exists at that place in the source, so the refusal comes from
                 // the path and not from a missing file.
                 s.write_file("de", "../../evil", "x");
                 s.write_manifest(manifest_with(
                     s, [](json& m) { m["packs"][0]["files"][0]["path"] = "../../evil"; }));
               },
               "climbs out"},
        Damage{"AbsolutePath",
               [](TestPackSource& s) {
                 // Joining a folder with an absolute path in std::filesystem yields the absolute
                 // path alone, so such an entry would otherwise name a place outside the pack.
                 s.write_manifest(manifest_with(
                     s, [](json& m) { m["packs"][0]["files"][0]["path"] = "/tmp/evil"; }));
               },
               "absolute"},
        Damage{"ManifestNotJson",
               [](TestPackSource& s) { s.write_manifest_text("{\"format\":1,"); },
               "not valid JSON"},
        Damage{"ManifestLacksAField",
               [](TestPackSource& s) {
                 s.write_manifest(
                     manifest_with(s, [](json& m) { m["packs"][0]["files"][0].erase("size"); }));
               },
               "lacks \"size\""},
        Damage{
            "PackNameNotACode",
            [](TestPackSource& s) {
              // The entry for de stays intact; one bad name elsewhere in the manifest is enough to
              // refuse the download.
              s.write_manifest(manifest_with(s, [](json& m) {
                m["packs"].push_back({{"name", "../x"}, {"version", 1}, {"files", json::array()}});
              }));
            },
            "not a two-letter code"},
        Damage{"PackNoLongerListed",
               [](TestPackSource& s) {
                 s.write_manifest({{"format", 1}, {"packs", json::array()}});
               },
               "does not list it"}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST_F(Packs, AFailedUpdateLeavesTheOldVersionInUseAndWhole) {
  install(kGerman);
  TestPack v2{"de", 2, {{"gc_red.ogg", "rot zwei"}, {"gc_green.ogg", "gruen"}}};
  source.write({v2});
  source.write_file("de", "gc_green.ogg", "GRUEN");  // same size, other bytes
  got.clear();
  ASSERT_EQ(packs->start("de"), kStart);
  run();
  EXPECT_EQ(got.back()["status"], "error");
  EXPECT_EQ(packs->store().installed_version("de"), 1);
  EXPECT_EQ(files_of(store_dir() / "de"), kGerman.files);
  EXPECT_EQ(packs->check("de"), R"({"r":"update"})") << "the source has a newer one";
  ASSERT_TRUE(packs->locate("de", "gc_red.ogg"));
  EXPECT_EQ(read(packs->locate("de", "gc_red.ogg")->file), "rot rot rot");
}

TEST_F(Packs, AnUpdateReplacesTheOldVersionAndRemovesIt) {
  install(kGerman);
  const TestPack v2{"de", 2, {{"gc_red.ogg", "rot zwei"}}};
  install(v2);
  EXPECT_EQ(packs->store().installed_version("de"), 2);
  EXPECT_EQ(files_of(store_dir() / "de"), v2.files);
  std::vector<std::string> versions;
  for (const auto& e : fs::directory_iterator(store_dir() / ".v"))
    versions.push_back(e.path().filename().string());
  EXPECT_EQ(versions, std::vector<std::string>{"de.2"});
}

// The store folder as a crash at this moment would leave it on the disk.
void snapshot(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  // Copying links as links matters: followed, the pack's link would become a real folder and the
  // snapshot would no longer show which version it pointed to. The link's target is relative, so
  // it resolves inside the copy.
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

TEST_F(Packs, AKillAtAnyMomentOfAnUpdateLeavesTheOldPackOrTheNewOneWhole) {
  install(kGerman);
  const TestPack v2{"de", 2, {{"gc_red.ogg", "rot, zum zweiten"}, {"gc_pink.ogg", "rosa rosa"}}};
  source.write({v2});
  ASSERT_EQ(packs->start("de"), kStart);
  std::vector<fs::path> moments;
  // The snapshot is taken before each frame, so every state between two frames is seen, and the
  // one after the last frame is added below. Version 2 has files of 16 and 9 bytes, 25 in all; at
  // 4 a frame that takes at least 7 frames.
  for (int frame = 0; packs->downloading(); ++frame) {
    moments.push_back(dir.path() / ("moment" + std::to_string(frame)));
    snapshot(store_dir(), moments.back());
    packs->frame();
  }
  moments.push_back(dir.path() / "after");
  snapshot(store_dir(), moments.back());
  ASSERT_GE(moments.size(), 6u);

  // A crash inside the switch itself: the new version moved into place and its link made, but
  // not yet swapped in.
  const fs::path mid = dir.path() / "mid-switch";
  // Built by hand, since the switch happens inside one frame and no snapshot can fall into it. The
  // pack's own link still leads to version 1, so the half-written de.2 must be discarded and the
  // old pack kept.
  snapshot(moments.front(), mid);
  fs::create_directories(mid / ".v" / "de.2");
  std::ofstream(mid / ".v" / "de.2" / "gc_red.ogg") << "rot, zum";
  fs::create_directory_symlink(".v/de.2", mid / ".de.switch");
  moments.push_back(mid);

  int old_seen = 0, new_seen = 0;
  for (const fs::path& m : moments) {
    SCOPED_TRACE(m.filename().string());
    // Creating the service on a snapshot is the restart: it must settle on one version and clear
    // away the download folder, the unfinished link and the other version.
    auto restarted = make_on(m);
    const auto version = restarted->store().installed_version("de");
    ASSERT_TRUE(version == 1 || version == 2);
    EXPECT_EQ(files_of(m / "de"), version == 1 ? kGerman.files : v2.files);
    (version == 1 ? old_seen : new_seen)++;
    EXPECT_FALSE(fs::exists(m / ".tmp"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(m / ".de.switch")));
    EXPECT_EQ(files_of(m / ".v").size(), files_of(m / "de").size()) << "only the one in use";
  }
  EXPECT_GT(old_seen, 0);
  // Every snapshot taken before a frame and the hand-built one must show the old pack; only the
  // one named after shows the new.
  EXPECT_EQ(new_seen, 1) << "only once the download is over";
}

TEST_F(Packs, TheNetworkDecidesWhetherADownloadMayStartAndDroppingItFailsOne) {
  source.write({kGerman});
  make(4);
  online = false;
  EXPECT_EQ(packs->start("de"), R"({"r":"offline"})");
  online = true;
  ASSERT_EQ(packs->start("de"), kStart);
  packs->frame();
  packs->frame();
  // Two frames bring at most 8 of the 15 bytes, so the download is still under way when the
  // network goes; the next frame notices it.
  online = false;
  packs->frame();
  EXPECT_FALSE(packs->downloading());
  EXPECT_EQ(got.back()["status"], "error");
  EXPECT_EQ(got.back()["reason"], "the connection dropped");
  EXPECT_NE(packs->check("de"), kReady);
}

TEST_F(Packs, ACancelledDownloadLeavesNothingAndSaysNothingMore) {
  source.write({kGerman});
  make(4);
  ASSERT_EQ(packs->start("de"), kStart);
  packs->frame();
  packs->frame();
  // The count is taken before cancel(), so a notice sent by cancel() itself fails the test as much
  // as one from the frame after it.
  const size_t heard = got.size();
  packs->cancel();
  packs->frame();
  EXPECT_EQ(got.size(), heard);
  EXPECT_FALSE(fs::exists(store_dir() / ".tmp" / "de"));
  EXPECT_NE(packs->check("de"), kReady);
}

TEST_F(Packs, ABuiltInPackIsReadyAtOnceAndAnInstalledOneComesFirst) {
  fs::create_directories(builtin_dir() / "ru");
  std::ofstream(builtin_dir() / "ru" / "gc_red.ogg") << "krasny";
  source.write({TestPack{"ru", 1, {}}, kGerman});
  make();
  EXPECT_EQ(packs->check("ru"), kReady);
  const auto ru = packs->locate("ru", "gc_red.ogg");
  ASSERT_TRUE(ru);
  EXPECT_EQ(ru->label, "voice/ru/gc_red.ogg");
  EXPECT_FALSE(packs->locate("ru", "gc_blue.ogg")) << "a line it lacks plays in English";
  ASSERT_EQ(packs->start("ru"), kStart);
  run();
  EXPECT_EQ(with_status("complete").size(), 1u) << "nothing to fetch";
  EXPECT_TRUE(with_status("download").empty());

  // With the same file both built in and installed, the label tells which one was found: voice/
  // for built in, packs/ for installed.
  fs::create_directories(builtin_dir() / "de");
  std::ofstream(builtin_dir() / "de" / "gc_red.ogg") << "built in";
  install(kGerman);
  EXPECT_EQ(packs->locate("de", "gc_red.ogg")->label, "packs/de/gc_red.ogg");
  // This path would lead back to an existing file, so it is refused for its form alone.
  EXPECT_FALSE(packs->locate("de", "../de/gc_red.ogg")) << "paths are checked";
}

TEST_F(Packs, TheListIsTheManifestsOrderThenInstalledPacksItNoLongerNames) {
  source.write({TestPack{"fr", 1, {{"a.ogg", "a"}}}, kGerman});
  make();
  install(TestPack{"it", 1, {{"a.ogg", "a"}}});
  // install() has just rewritten the source to list only the Italian pack, so the other two are
  // written again; that pack is then installed but no longer named. Expecting fr before de shows
  // the manifest's order, not the alphabet's.
  source.write({TestPack{"fr", 1, {{"a.ogg", "a"}}}, kGerman});
  auto restarted = make_on(store_dir());
  std::vector<std::string> names;
  for (std::string n = restarted->list_first("./"); !n.empty(); n = restarted->list_next())
    names.push_back(n);
  EXPECT_EQ(names, (std::vector<std::string>{"fr", "de", "it"}));
  EXPECT_EQ(restarted->check("it"), kReady);
  EXPECT_EQ(restarted->list_first("other/"), "");

  log.clear();
  source.write_manifest_text("not json");
  auto damaged = make_on(store_dir());
  EXPECT_EQ(damaged->list_first("./"), "it") << "what is installed still is";
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("not valid JSON"), std::string::npos) << log[0];
}

}  // namespace
}  // namespace hp
