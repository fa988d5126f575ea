/*
 * Checks that property lists survive a trip through XML and binary form, that bad input yields an
 * empty result, and that a file write either replaces the whole file or leaves the old one alone.
 * One sample value feeds both round trips, while a fixed byte table checks reading without relying
 * on this program's own writer. The file cases share a fixture that stores a known value before
 * each case, and the failing writes then use one helper to read it back and count the folder's
 * entries. Whatever a case changes around the write, such as permissions or the file-size limit,
 * is put back before that helper runs.
 */
#include "platform/core/Plist.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <unistd.h>

#include <filesystem>

#include "platform/core/AtomicFile.h"
#include "tests/platform/core/TempHome.h"

using core::Plist;
using core::Value;
using namespace std::chrono_literals;

namespace {

Value sample() {
    core::Date when{std::chrono::seconds(1367397000)};  // 2013-05-01 08:30:00 UTC
    // The values are picked to show losses: 5000000000 does not fit in 32 bits, 2.5 is exact in
    // binary so equality is fair, and the blob holds bytes that are not text. The list nests an
    // array and a dictionary to exercise recursion.
    return Value::dictionary({
        {"title", "尊敬的用户，已到月末请查看您当前的套餐余量"},
        {"count", 42},
        {"negative", -7},
        {"big", std::int64_t{5000000000}},
        {"ratio", 2.5},
        {"on", true},
        {"off", false},
        {"when", when},
        {"blob", core::Bytes{0x00, 0x01, 0xFF}},
        {"empty", Value::dictionary()},
        {"list", Value::array({"一", Value::array({1, 2}), Value::dictionary({{"k", "值"}})})},
    });
}

// Binary property list written by an independent writer: {"name": "中国移动", "n": -7,
// "big": 5000000000, "list": [1, 2.5, true, false], "date": 2013-05-01T08:30:00Z,
// "data": <00 01 ff>, "nested": {"k": "v"}}.
const unsigned char kBinary[] = {
    0x62, 0x70, 0x6c, 0x69, 0x73, 0x74, 0x30, 0x30, 0xd7, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
    0x08, 0x09, 0x0a, 0x0b, 0x10, 0x11, 0x12, 0x54, 0x6e, 0x61, 0x6d, 0x65, 0x51, 0x6e, 0x53, 0x62,
    0x69, 0x67, 0x54, 0x6c, 0x69, 0x73, 0x74, 0x54, 0x64, 0x61, 0x74, 0x65, 0x54, 0x64, 0x61, 0x74,
    0x61, 0x56, 0x6e, 0x65, 0x73, 0x74, 0x65, 0x64, 0x64, 0x4e, 0x2d, 0x56, 0xfd, 0x79, 0xfb, 0x52,
    0xa8, 0x13, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xf9, 0x13, 0x00, 0x00, 0x00, 0x01, 0x2a,
    0x05, 0xf2, 0x00, 0xa4, 0x0c, 0x0d, 0x0e, 0x0f, 0x10, 0x01, 0x23, 0x40, 0x04, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x09, 0x08, 0x33, 0x41, 0xb7, 0x31, 0x0a, 0x08, 0x00, 0x00, 0x00, 0x43, 0x00,
    0x01, 0xff, 0xd1, 0x13, 0x14, 0x51, 0x6b, 0x51, 0x76, 0x08, 0x17, 0x1c, 0x1e, 0x22, 0x27, 0x2c,
    0x31, 0x38, 0x41, 0x4a, 0x53, 0x58, 0x5a, 0x63, 0x64, 0x65, 0x6e, 0x72, 0x75, 0x77, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x15, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x79};

}  // namespace

TEST(Plist, XmlRoundTripKeepsNestedValuesChineseTextAndKeyOrder) {
    const Value v = sample();
    const std::string xml = Plist::toXml(v);
    ASSERT_FALSE(xml.empty());
    EXPECT_NE(xml.find("尊敬的用户"), std::string::npos);  // stored as UTF-8 text
    auto back = Plist::parse(xml);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, v);
    // The sample's keys are not alphabetical (title, count, negative, big), so a form that sorted
    // them would come back starting with big.
    EXPECT_EQ(back->asDictionary().keys(), v.asDictionary().keys());
    // The kind has to survive as well as the value: true must come back as a bool, not as the
    // integer 1.
    EXPECT_TRUE((*back)["count"].isInteger());
    EXPECT_TRUE((*back)["ratio"].isReal());
    EXPECT_TRUE((*back)["on"].isBool());
}

TEST(Plist, BinaryRoundTrip) {
    const Value v = sample();
    auto back = Plist::parse(Plist::toBinary(v));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, v);
}

TEST(Plist, ReadsBinaryFileFromAnotherWriter) {
    core::testing::TempHome home;
    auto file = home.path() / "b.plist";
    // The view gets its length from sizeof because the table contains zero bytes; a view made from
    // the pointer alone would end at the first of them.
    ASSERT_TRUE(core::writeFileAtomic(
        file, std::string_view(reinterpret_cast<const char*>(kBinary), sizeof kBinary)));
    auto v = Plist::readFile(file);
    ASSERT_TRUE(v);
    EXPECT_EQ((*v)["name"].asString(), "中国移动");
    EXPECT_EQ((*v)["n"].asInteger(), -7);
    EXPECT_EQ((*v)["big"].asInteger(), 5000000000);
    EXPECT_EQ((*v)["list"], Value::array({1, 2.5, true, false}));
    EXPECT_EQ((*v)["date"].asDate(), core::Date(std::chrono::seconds(1367397000)));
    EXPECT_EQ((*v)["data"].asData(), (core::Bytes{0x00, 0x01, 0xFF}));
    EXPECT_EQ((*v)["nested"]["k"].asString(), "v");
}

TEST(Plist, MalformedInputGivesNothing) {
    // In turn: no input, plain text, XML cut off inside a key, and a binary header with only two
    // bytes after it. None holds a NUL, so building the view from a bare pointer keeps each one
    // whole.
    const char* cases[] = {"", "not a plist", "<?xml version=\"1.0\"?><plist><dict><key>a",
                           "bplist00\x01\x02"};
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(Plist::parse(std::string_view(c)));
    }
    // A file that cannot be opened is reported the same way as bad content, by an empty result.
    EXPECT_FALSE(Plist::readFile("/nonexistent/folder/x.plist"));
}

TEST(Plist, DamagedBinaryStringDoesNotEndTheProcess) {
    // A binary file whose key and string hold a NUL byte within their declared length (the
    // library's text readers assert on it): read as damaged, not a crash.
    const std::string bytes(
        "\x62\x70\x6c\x69\x73\x74\x30\x30\xd4\x01\x02\x03\x04\x05\x06\x0a\x0d\x51\x61\x66"
        "\x00\x08\x00\x00\x00\x10\x01\xa3\x07\x08\x09\x09\x23\x40\x04\x00\x74\x00\x00\x00"
        "\x00\x54\x00\x65\x78\x74\xd1\x0b\x0c\x51\x64\x42\x00\x01\x51\x78\x08\x00\x00\x00"
        "\x00\x00\x00\x01\x01\x00\x00\x00\x18\x13\x15\x17\x19\x1b\x1f\x20\x29\x2e\x31\x33"
        "\x36\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x0e\x00\x00\x00"
        "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x38",
        113);
    // The explicit length of 113 keeps the NUL bytes; without it the string would stop after 20
    // bytes and this would only test a truncated file.
    EXPECT_FALSE(Plist::parse(std::string_view(bytes)));
}

TEST(Plist, ValueHoldingNullCannotBeSerialised) {
    EXPECT_FALSE(Plist::isSerialisable(Value()));
    // One null anywhere inside spoils the whole result: the output is empty, not a list with the
    // entry left out.
    EXPECT_EQ(Plist::toXml(Value::dictionary({{"a", Value()}})), "");
    EXPECT_TRUE(Plist::toBinary(Value::array({1, Value()})).empty());
    EXPECT_TRUE(Plist::isSerialisable(sample()));
}

class PlistAtomicWrite : public ::testing::Test {
  protected:
    core::testing::TempHome home;
    // Initialised from home, so it must stay declared after it.
    std::filesystem::path file = home.path() / "state.plist";
    Value old = Value::dictionary({{"version", 1}, {"text", "旧"}});

    // A fatal failure here makes GoogleTest skip the case's body, so the cases can rely on the old
    // file being there.
    void SetUp() override { ASSERT_TRUE(Plist::writeFileAtomic(file, old)); }

    // The old file is whole and no temporary file is left beside it.
    void expectOldFileWhole() {
        auto v = Plist::readFile(file);
        ASSERT_TRUE(v);
        EXPECT_EQ(*v, old);
        // Only state.plist may remain, so a leftover temporary file would make the count 2. A case
        // that adds entries of its own has to remove them before calling this.
        int entries = 0;
        for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(home.path())) ++entries;
        EXPECT_EQ(entries, 1);
    }
};

TEST_F(PlistAtomicWrite, ReplacesTheFileWhole) {
    Value next = Value::dictionary({{"version", 2}});
    ASSERT_TRUE(Plist::writeFileAtomic(file, next, 0600));
    EXPECT_EQ(*Plist::readFile(file), next);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // st_mode also carries the file type, so the mask keeps just the permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(PlistAtomicWrite, UnserialisableValueLeavesOldFileWhole) {
    EXPECT_FALSE(Plist::writeFileAtomic(file, Value::dictionary({{"bad", Value()}})));
    expectOldFileWhole();
}

TEST_F(PlistAtomicWrite, ReadOnlyFolderLeavesOldFileWhole) {
    if (::geteuid() == 0) GTEST_SKIP() << "needs a user other than root: root writes into read-only folders";
    // Without the write permission no new file can be created in the folder, though the existing
    // one can still be read.
    std::filesystem::permissions(
        home.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(Plist::writeFileAtomic(file, Value::dictionary({{"version", 2}})));
    // EXPECT_FALSE does not leave the case when it fails, so the permissions come back either way.
    std::filesystem::permissions(home.path(), std::filesystem::perms::owner_all);
    expectOldFileWhole();
}

TEST_F(PlistAtomicWrite, TargetThatIsAFolderFailsAndTempIsRemoved) {
    // The rename fails after the temporary file was fully written.
    auto folder = home.path() / "adir";
    std::filesystem::create_directory(folder);
    std::filesystem::create_directory(folder / "inside");
    EXPECT_FALSE(core::writeFileAtomic(folder, std::string_view("x")));
    // The folder would otherwise count as a second entry in the check below.
    std::filesystem::remove_all(folder);
    expectOldFileWhole();
}

TEST_F(PlistAtomicWrite, WriteFailingMidwayLeavesOldFileWhole) {
    // A file-size limit makes the write of the temporary file fail part way (also as root).
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the limit raises SIGXFSZ, which ends the process by default; with the signal
    // ignored, the write returns an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit drops, so an ordinary user can raise it again. The 4096 characters
    // written below go well past 64 bytes.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked after the limit is restored, since the limit covers every
    // file the process writes, including redirected test output.
    const bool ok =
        Plist::writeFileAtomic(file, Value::dictionary({{"long", std::string(4096, 'x')}}));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    expectOldFileWhole();
}

// A rewrite of what the file already holds leaves the file as it is (the same inode: no
// temporary file, no rename); a different mode or different bytes of the same length are
// written.
TEST_F(PlistAtomicWrite, RewriteOfTheSameBytesAndModeLeavesTheFileAlone) {
    auto inode = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(file.c_str(), &st), 0);
        return std::pair{st.st_ino, st.st_mode & 0777};
    };
    const std::string bytes = Plist::toXml(old);
    // Sets the starting point, bytes and mode 0600, before the first inode is taken.
    ASSERT_TRUE(core::writeFileAtomic(file, bytes, 0600));
    const auto [first, mode] = inode();
    EXPECT_EQ(mode, 0600u);

    ASSERT_TRUE(core::writeFileAtomic(file, bytes, 0600));
    EXPECT_EQ(inode().first, first);
    expectOldFileWhole();

    struct Case {
        const char* what;
        std::string bytes;
        unsigned mode;
    };
    std::string sameLength = bytes;
    // Overwrites the opening bracket of the tag, giving " integer>1<": one byte differs and the
    // length stays. The result is no longer valid XML, which does not matter to a raw byte write.
    // The search must succeed, or the index would be out of range.
    sameLength[sameLength.find("<integer>1<")] = ' ';
    // The order matters: the first case moves the mode from 0600 to 0644 with the same bytes, so
    // the second, already at 0644, differs in its bytes alone.
    for (const Case& c : {Case{"other mode", bytes, 0644u}, Case{"same length", sameLength, 0644u}}) {
        SCOPED_TRACE(c.what);
        const auto before = inode().first;
        ASSERT_TRUE(core::writeFileAtomic(file, c.bytes, c.mode));
        EXPECT_NE(inode().first, before);
        EXPECT_EQ(inode().second, c.mode);
        EXPECT_EQ(core::readFileBytes(file), c.bytes);
    }
}
