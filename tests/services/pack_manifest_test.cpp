/*
 * Checks the parser of the pack manifest, the path rule and the SHA-256 code, all without files or
 * a network. One sound manifest is built as JSON and must parse in full; every other parser case
 * is a text with a single thing wrong, most of them made by changing a fresh copy of the sound
 * one. A refused manifest must give no result and an error that names the cause. The path rule is
 * also called directly, for segment cases that the manifest table does not hold.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "services/outside/pack_manifest.h"
#include "services/outside/sha256.h"

namespace hp {
namespace {

using nlohmann::json;

// Has the form of a digest, 64 lowercase hex digits, but belongs to no content; the parser gets
// only the manifest text and has no file to compare it with.
const std::string kHash(64, 'a');

// Also holds the smallest values that must pass: a file of size 0 and a pack without files. The
// empty list is spelled json::array() because bare braces would not make an array.
json good_manifest() {
  return {{"format", 1},
          {"packs",
           {{{"name", "de"},
             {"version", 3},
             {"files",
              {{{"path", "gc_red.ogg"}, {"size", 10}, {"sha256", kHash}},
               {{"path", "extra/gc_blue.ogg"}, {"size", 0}, {"sha256", kHash}}}}},
            {{"name", "ru"}, {"version", 1}, {"files", json::array()}}}}};
}

TEST(PackManifest, AWholeManifestGivesEveryPackAndFileInOrder) {
  std::string error;
  const auto m = parse_pack_manifest(good_manifest().dump(), error);
  ASSERT_TRUE(m) << error;
  ASSERT_EQ(m->packs.size(), 2u);
  EXPECT_EQ(m->packs[0].name, "de");
  EXPECT_EQ(m->packs[0].version, 3);
  ASSERT_EQ(m->packs[0].files.size(), 2u);
  EXPECT_EQ(m->packs[0].files[1].path, "extra/gc_blue.ogg");
  EXPECT_EQ(m->packs[0].total_size(), 10u);
  EXPECT_TRUE(m->packs[1].files.empty());
  // Compares addresses: find must point into the parsed manifest itself, so its result is valid
  // only as long as `m` is.
  EXPECT_EQ(m->find("ru"), &m->packs[1]);
  EXPECT_EQ(m->find("fr"), nullptr);
}

struct Damage {
  const char* name;
  std::string text;    // the manifest's text
  const char* reason;  // a piece of the error
};

// GoogleTest finds this by its name and the argument's type, and then prints a failing case by its
// name instead of its raw bytes.
void PrintTo(const Damage& d, std::ostream* os) {
  *os << d.name;
}

// Each call starts from a new sound manifest, so a case carries its own damage and nothing from
// the cases before it.
std::string with(const std::function<void(json&)>& change) {
  json m = good_manifest();
  change(m);
  return m.dump();
}

class PackManifestDamage : public testing::TestWithParam<Damage> {};

TEST_P(PackManifestDamage, IsRefusedWithItsReason) {
  std::string error;
  EXPECT_FALSE(parse_pack_manifest(GetParam().text, error));
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// Returns a reference into `m`; with a copy, the changes would be lost and the manifest would stay
// sound.
auto& file0(json& m) {
  return m["packs"][0]["files"][0];
}

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation. The reason pieces keep a case from passing because of some other refusal: 1ull <<
// 40 is a valid whole number and must fail on the limit, not on its type.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackManifestDamage,
    testing::Values(
        Damage{"NotJson", R"({"format":1,"packs":[)", "not valid JSON"},
        Damage{"NotAnObject", "[1,2]", "not a JSON object"},
        Damage{"NoFormat", with([](json& m) { m.erase("format"); }), "lacks \"format\""},
        Damage{"NoPacks", with([](json& m) { m.erase("packs"); }), "lacks \"packs\""},
        Damage{"OtherFormat", with([](json& m) { m["format"] = 2; }), "format is not 1"},
        Damage{"PackWithoutVersion", with([](json& m) { m["packs"][0].erase("version"); }),
               "lacks \"version\""},
        Damage{"VersionZero", with([](json& m) { m["packs"][0]["version"] = 0; }), "version"},
        Damage{"VersionAsText", with([](json& m) { m["packs"][0]["version"] = "3"; }), "version"},
        Damage{"LongName", with([](json& m) { m["packs"][0]["name"] = "deu"; }),
               "not a two-letter code"},
        Damage{"CapitalName", with([](json& m) { m["packs"][0]["name"] = "DE"; }),
               "not a two-letter code"},
        Damage{"PathName", with([](json& m) { m["packs"][0]["name"] = ".."; }),
               "not a two-letter code"},
        Damage{"SamePackTwice", with([](json& m) { m["packs"][1]["name"] = "de"; }), "twice"},
        Damage{"FileWithoutHash", with([](json& m) { file0(m).erase("sha256"); }),
               "lacks \"sha256\""},
        Damage{"FileWithoutSize", with([](json& m) { file0(m).erase("size"); }), "lacks \"size\""},
        Damage{"ShortHash", with([](json& m) { file0(m)["sha256"] = "abc"; }), "64 lowercase"},
        Damage{"CapitalHash", with([](json& m) { file0(m)["sha256"] = std::string(64, 'A'); }),
               "64 lowercase"},
        Damage{"NegativeSize", with([](json& m) { file0(m)["size"] = -1; }), "size"},
        Damage{"FractionalSize", with([](json& m) { file0(m)["size"] = 1.5; }), "size"},
        Damage{"HugeSize", with([](json& m) { file0(m)["size"] = 1ull << 40; }), "limit"},
        Damage{"AbsolutePath", with([](json& m) { file0(m)["path"] = "/etc/passwd"; }), "absolute"},
        Damage{"Traversal", with([](json& m) { file0(m)["path"] = "../../setting.json"; }),
               "\"..\""},
        Damage{"TraversalInside", with([](json& m) { file0(m)["path"] = "a/../../b.ogg"; }),
               "\"..\""},
        Damage{"Backslash", with([](json& m) { file0(m)["path"] = "a\\b.ogg"; }), "backslash"},
        Damage{"Capital", with([](json& m) { file0(m)["path"] = "Red.ogg"; }), "outside"},
        Damage{"Space", with([](json& m) { file0(m)["path"] = "red one.ogg"; }), "outside"},
        Damage{"SamePathTwice",
               with([](json& m) { m["packs"][0]["files"][1]["path"] = "gc_red.ogg"; }), "twice"}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// Dots are judged by whole segments: ".." alone is refused wherever it stands, while "..ogg" and
// "a..b.ogg" are ordinary names. A doubled or trailing slash leaves an empty segment and is
// refused too.
TEST(PackPath, SegmentsThatWouldLeaveOrConfuseTheFolderAreRefused) {
  for (const char* bad : {"", ".", "./a.ogg", "a//b.ogg", "a/", "..", "a/..", "a/./b.ogg"})
    EXPECT_NE(pack_path_problem(bad), "") << bad;
  for (const char* good : {"gc_red.ogg", "a/b-c.d_e.ogg", "..ogg", "a..b.ogg", "v2/x.ogg"})
    EXPECT_EQ(pack_path_problem(good), "") << good;
}

TEST(Sha256, MatchesTheStandardsVectorsFedWholeOrInPieces) {
  EXPECT_EQ(Sha256::of(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256::of("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // Splitting "abc" into "a" and "bc" must not change the digest. Reading the digest also resets
  // the object, so a second reading without an update must not repeat the one for "abc".
  Sha256 h;
  h.update("a");
  h.update("bc");
  EXPECT_EQ(h.hex_digest(), Sha256::of("abc"));
  EXPECT_EQ(h.hex_digest(), Sha256::of("")) << "the hash starts anew after a digest";
}

}  // namespace
}  // namespace hp
