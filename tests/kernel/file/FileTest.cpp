/*
 * Exercises file objects against real files in a scratch directory: opening by mode flags,
 * seeking, text and binary reading, and the reporting of errors. The throwing calls are checked
 * both for the exception type and, in several tests, for the text left in LastErrorText(). Tests
 * that reuse a file object after a failure show that the failure does not spoil it for later
 * calls.
 */
#include "kernel/file/File.h"
#include "kernel/core/TVRExcept.h"
#include "tests/kernel/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
std::string ErrorText() { return LastErrorText(); }
} // namespace

TEST(File, AcceptsOnlyTheModeTable) {
    ScratchDirectory dir;
    struct Case {
        std::int32_t mode;
        bool opens;
    };
    // The accepted rows follow three rules: read or write must be present, append and truncate
    // need write, and append and truncate exclude each other. Binary and at-end only accompany a
    // valid combination, so binary alone is refused.
    const Case cases[] = {
        {File::ModeRead, true},
        {File::ModeWrite, true},
        {File::ModeWrite | File::ModeTruncate, true},
        {File::ModeWrite | File::ModeAppend, true},
        {File::ModeRead | File::ModeWrite, true},
        {File::ModeRead | File::ModeWrite | File::ModeTruncate, true},
        {File::ModeRead | File::ModeWrite | File::ModeAppend, true},
        {File::ModeRead | File::ModeBinary | File::ModeAtEnd, true},
        {File::ModeWrite | File::ModeAppend | File::ModeBinary, true},
        {File::ModeAppend, false},
        {File::ModeTruncate, false},
        {File::ModeRead | File::ModeAppend, false},
        {File::ModeRead | File::ModeTruncate, false},
        {File::ModeWrite | File::ModeAppend | File::ModeTruncate, false},
        {File::ModeBinary, false},
    };
    for (const Case &c : cases) {
        // Written afresh for each case, because a mode that opens for writing may have emptied the
        // file in the case before.
        dir.Write("x.dat", "abc");
        File file(String((dir / "x.dat").c_str()), c.mode);
        EXPECT_EQ(file.TryOpen(), c.opens) << "mode " << std::hex << c.mode;
        EXPECT_EQ(file.IsOpen(), c.opens);
    }
}

TEST(File, MissingFileForReadingFailsWithoutCreatingIt) {
    ScratchDirectory dir;
    String name((dir / "missing.dat").c_str());
    File file(name, File::ModeRead);
    EXPECT_FALSE(file.TryOpen());
    EXPECT_FALSE(file.Exists());
    try {
        file.OpenOrThrow();
        FAIL();
    } catch (const File::OpenExcept &) {
        // The slash binds tighter than the plus, so the path is joined first and then appended to
        // the message.
        EXPECT_EQ(ErrorText(), "Error opening file " + dir / "missing.dat");
    }
    // The same object, after two failed opens, takes a new mode here and creates the file that
    // reading was not allowed to create.
    file.Open(name, File::ModeWrite);
    EXPECT_TRUE(file.IsOpen());
    file.Close();
    EXPECT_TRUE(file.Exists());
}

TEST(File, KeepExistingRefusesAnExistingFile) {
    ScratchDirectory dir;
    File file(String((dir / "k.dat").c_str()), File::ModeWrite | File::ModeKeepExisting);
    EXPECT_TRUE(file.TryOpen());
    file.Close();
    // The first open created the file, so the same flags now find it existing and are refused.
    EXPECT_FALSE(file.TryOpen());
}

TEST(File, TemporaryFileGetsANewNamePerOpenAndIsRemovedAtClose) {
    File file(String(), File::ModeTemporary | File::ModeAppend);
    ASSERT_TRUE(file.TryOpen());
    std::string first = file.Name().Text();
    EXPECT_NE(first.find("/TVR"), std::string::npos);
    // Append is dropped from the mode of a temporary file. The write, seek and read below rely on
    // the file being open in both directions.
    EXPECT_EQ(file.Mode() & File::ModeAppend, 0);
    file.WriteI32(7);
    ASSERT_EQ(file.Seek(0), 0);
    EXPECT_EQ(file.ReadI32(), 7);
    file.Close();
    EXPECT_FALSE(std::filesystem::exists(first));
    // Reopening picks a fresh name, so a name saved from an earlier open says nothing about the
    // current file.
    ASSERT_TRUE(file.TryOpen());
    EXPECT_NE(std::string(file.Name().Text()), first);
    std::string second = file.Name().Text();
    file.Close();
    EXPECT_FALSE(std::filesystem::exists(second));
}

TEST(File, SeekChecksThePositionReached) {
    ScratchDirectory dir;
    dir.Write("s.dat", "0123456789");
    String name((dir / "s.dat").c_str());
    File reader(name, File::ModeRead | File::ModeBinary);
    reader.OpenOrThrow();
    EXPECT_EQ(reader.Seek(4), 4);
    EXPECT_EQ(reader.ReadU8(), '4');
    // The file has 10 bytes. Position 10, its end, is valid for a reader, but 11 lies beyond it
    // and throws. The seek to 10 afterwards shows that the stream still works.
    EXPECT_THROW(reader.Seek(11), File::SeekExcept);
    EXPECT_EQ(ErrorText(), "Error positioning file " + dir / "s.dat");
    EXPECT_EQ(reader.Seek(10), 10);

    File both(name, File::ModeRead | File::ModeWrite | File::ModeBinary);
    both.OpenOrThrow();
    // With write access a seek past the end is allowed. One byte written at offset 12 makes the
    // file 13 bytes long, with a gap at offsets 10 and 11.
    EXPECT_EQ(both.Seek(12), 12);
    both.WriteU8('x');
    both.Close();
    EXPECT_EQ(dir.Read("s.dat").size(), 13u);

    // This file is not opened. Position 0 is still accepted, while any real move, here to 1,
    // throws.
    File neither(name, 0);
    EXPECT_EQ(neither.Seek(0), 0);
    EXPECT_THROW(neither.Seek(1), File::SeekExcept);
}

TEST(File, ErrorsNameTheUnexpandedName) {
    ScratchDirectory dir;
    setenv("TVR_TEST_DIR", dir.Path().c_str(), 1);
    File file(String("%TVR_TEST_DIR%/out.dat"), File::ModeWrite);
    EXPECT_TRUE(file.TryOpen());
    file.Write("hi", 2);
    file.Close();
    EXPECT_EQ(dir.Read("out.dat"), "hi");

    // The variable is expanded anew at each open, so the same object now points to a directory
    // that does not exist. The error text keeps the name as it was given, not the expanded path.
    setenv("TVR_TEST_DIR", "/no/such/dir", 1);
    EXPECT_THROW(file.OpenOrThrow(), File::OpenExcept);
    EXPECT_EQ(ErrorText(), "Error opening file %TVR_TEST_DIR%/out.dat");
}

TEST(File, FailedReadLeavesTheStreamUsable) {
    ScratchDirectory dir;
    dir.Write("r.dat", "ab");
    File file(String((dir / "r.dat").c_str()), File::ModeRead | File::ModeBinary);
    file.OpenOrThrow();
    char buffer[4];
    // Only 2 of the 4 bytes exist. A short read throws instead of returning a partial count, and
    // the seek that follows must clear the end-of-file state, or reading 'b' would fail.
    EXPECT_THROW(file.Read(buffer, 4), File::ReadExcept);
    EXPECT_EQ(ErrorText(), "Error reading file " + dir / "r.dat");
    EXPECT_EQ(file.Seek(1), 1);
    EXPECT_EQ(file.ReadU8(), 'b');
    EXPECT_FALSE(file.TryRead(buffer, 1));
    file.Close();
    // On a closed file the throwing call reports an error and the Try call returns false.
    EXPECT_THROW(file.Write("x", 1), File::WriteExcept);
    EXPECT_FALSE(file.TryRead(buffer, 1));
}

TEST(File, TextLinesEndAtCrLfOrNul) {
    ScratchDirectory dir;
    // The length is passed explicitly because the text contains a NUL, at which a plain C string
    // would stop: 5 + 4 + 6 + 4 = 19 bytes.
    dir.Write("t.dat", std::string("one\r\ntwo\nthree\0four", 19));
    File file(String((dir / "t.dat").c_str()), File::ModeRead);
    file.OpenOrThrow();
    String line;
    // CR and LF each end a line by themselves, so the pair after "one" yields an extra empty line.
    const char *expected[] = {"one", "", "two", "three"};
    for (const char *text : expected) {
        ASSERT_TRUE(file.TryReadString(line, 0));
        EXPECT_STREQ(line.Text(), text);
    }
    // The last line has no terminator. The result is false, yet the text read so far is left in
    // the string, so a caller must look at both.
    EXPECT_FALSE(file.TryReadString(line, 0));
    EXPECT_STREQ(line.Text(), "four");
    file.Seek(0);
    // A non-zero limit stops the read after that many characters; 0 sets no limit.
    file.ReadString(line, 2);
    EXPECT_STREQ(line.Text(), "on");
    // Offset 15 is the 'f' of "four". The throwing variant treats the missing terminator as a read
    // error.
    file.Seek(15);
    EXPECT_THROW(file.ReadString(line, 0), File::ReadExcept);
}

TEST(File, TokensBetweenDelimiters) {
    ScratchDirectory dir;
    dir.Write("k.dat", "  alpha\t beta,gamma\r\nlongtoken");
    File file(String((dir / "k.dat").c_str()), File::ModeRead);
    file.OpenOrThrow();
    String token;
    EXPECT_STREQ(file.ReadToken(token, String(), 0).Text(), "alpha");
    // The tab behind alpha is not in this delimiter set and yet does not appear in the token, so
    // the previous call has already consumed it.
    EXPECT_STREQ(file.ReadToken(token, String(" ,"), 0).Text(), "beta");
    EXPECT_STREQ(file.ReadToken(token, String(), 0).Text(), "gamma");
    // The limit cuts the token after 4 characters without losing the rest: the next call continues
    // with "token". That one ends at the end of the file, which is accepted; only a call that
    // finds no token at all throws.
    EXPECT_STREQ(file.ReadToken(token, String(), 4).Text(), "long");
    EXPECT_STREQ(file.ReadToken(token, String(), 0).Text(), "token");
    EXPECT_THROW(file.ReadToken(token, String(), 0), File::ReadExcept);
}

TEST(File, BinaryValuesAreLittleEndianWithFixedWidths) {
    ScratchDirectory dir;
    String name((dir / "b.bin").c_str());
    File out(name, File::ModeWrite | File::ModeBinary);
    out.OpenOrThrow();
    out.WriteI32(-2);
    out.WriteU32(0x04E8BAC9u);
    out.WriteF32(3.1f);
    out.WriteF64(-0.5);
    out.WriteU8(0xAB);
    WriteStringToStream(out, String("ab"));
    WriteStringToStream(out, String());
    out.Close();

    const unsigned char expected[] = {0xFE, 0xFF, 0xFF, 0xFF, 0xC9, 0xBA, 0xE8, 0x04, 0x66, 0x66, 0x46,
                                      0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0xBF, 0xAB, 0x02,
                                      0x00, 0x00, 0x00, 'a',  'b',  0x00, 0x00, 0x00, 0x00};
    // The layout is checked byte by byte, since a round trip alone would not notice a changed byte
    // order. For example, -2 becomes FE FF FF FF and 3.1f, which is 0x40466666, becomes 66 66 46
    // 40. A string is a 4-byte length followed by its characters without a terminator, so "ab"
    // takes 6 bytes.
    EXPECT_EQ(dir.Read("b.bin"), std::string(reinterpret_cast<const char *>(expected), sizeof expected));

    File in(name, File::ModeRead | File::ModeBinary);
    in.OpenOrThrow();
    EXPECT_EQ(in.ReadI32(), -2);
    EXPECT_EQ(in.ReadU32(), 0x04E8BAC9u);
    EXPECT_EQ(in.ReadF32(), 3.1f);
    EXPECT_EQ(in.ReadF64(), -0.5);
    EXPECT_EQ(in.ReadU8(), 0xAB);
    // Starts with other text to show that reading replaces the content instead of appending to it.
    String text("old");
    ReadStringFromStream(in, text);
    EXPECT_STREQ(text.Text(), "ab");
    ReadStringFromStream(in, text);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_THROW(in.ReadI32(), File::ReadExcept);
}

TEST(File, ACorruptStringLengthIsAReadError) {
    ScratchDirectory dir;
    // The first length has all bits set; the second announces 16 bytes where only "xy" follows.
    // Neither may lead to a string being returned.
    dir.Write("c.bin", std::string("\xff\xff\xff\xff", 4) + std::string("\x10\x00\x00\x00xy", 6));
    File in(String((dir / "c.bin").c_str()), File::ModeRead | File::ModeBinary);
    in.OpenOrThrow();
    String text;
    EXPECT_THROW(ReadStringFromStream(in, text), File::ReadExcept);
    EXPECT_THROW(ReadStringFromStream(in, text), File::ReadExcept);
}

// A count is checked against the bytes left, whether the reader holds them already or they lie further
// in the file.
TEST(File, ACountIsCheckedAgainstTheBytesLeftInTheBufferAndBeyondIt) {
    ScratchDirectory dir;
    const std::size_t size = 3 * (1u << 16);
    dir.Write("n.bin", std::string(size, '\x01'));
    File in(String((dir / "n.bin").c_str()), File::ModeRead | File::ModeBinary);
    in.OpenOrThrow();
    // Reading 4 bytes first moves the position away from the start, so the check has to work with
    // the 196604 bytes left and not with the file size of 196608.
    in.ReadU32();
    const std::int64_t left = static_cast<std::int64_t>(size - 4);
    // The limit is exact: 49151 items of 4 bytes fill the 196604 bytes, and one more does not fit.
    // Items of size 0 fit in any number tested. The product of INT64_MAX and 0xFFFFFFFF exceeds 64
    // bits and must still be refused.
    const struct {
        std::int64_t count;
        std::uint32_t each;
        bool fits;
    } cases[] = {{0, 8, true},           {3, 4, true},           {left / 4, 4, true},     {left / 4 + 1, 4, false},
                 {left, 1, true},        {left + 1, 1, false},   {left, 0, true},         {INT64_MAX, 0xFFFFFFFFu, false},
                 {1000, 0xFFFFFFFFu, false}};
    for (const auto &c : cases) {
        if (c.fits)
            EXPECT_NO_THROW(in.CheckCount(c.count, c.each)) << c.count << " x " << c.each;
        else
            EXPECT_THROW(in.CheckCount(c.count, c.each), File::ReadExcept) << c.count << " x " << c.each;
    }
    // Nothing was read by the checks.
    EXPECT_EQ(in.ReadU32(), 0x01010101u);
}

TEST(File, SizeAndExistsUseTheName) {
    ScratchDirectory dir;
    dir.Write("z.dat", "12345");
    File file(String((dir / "z.dat").c_str()), File::ModeRead);
    EXPECT_TRUE(file.Exists());
    EXPECT_EQ(file.Size(), 5u);
    File missing(String((dir / "none.dat").c_str()), File::ModeRead);
    EXPECT_FALSE(missing.Exists());
    // A missing file has size 0 just like an empty one, so only Exists() tells them apart.
    EXPECT_EQ(missing.Size(), 0u);
    File directory(String(dir.Path().c_str()), File::ModeRead);
    // Exists() is true for a directory as well, so it does not promise that the name can be
    // opened.
    EXPECT_TRUE(directory.Exists());
    EXPECT_FALSE(directory.TryOpen());
}

// A full disk: the few bytes written stay in the stream's buffer until the close, which must
// report them lost; a flush reports them at once.
TEST(File, AWriteTheDiskRefusesIsReportedByFlushAndClose) {
    const ScratchDirectory dir;
    const std::string full = dir / "full.dat";
    // On Linux /dev/full accepts an open but fails writes with "no space left", which gives a full
    // disk without filling one.
    std::filesystem::create_symlink("/dev/full", full);
    for (const bool flush : {false, true}) {
        File file(String(full.c_str()), File::ModeWrite | File::ModeBinary);
        file.OpenOrThrow();
        file.WriteI32(7);
        if (flush) {
            EXPECT_THROW(file.Flush(), File::WriteExcept);
        } else {
            EXPECT_THROW(file.Close(), File::WriteExcept);
            // The file counts as closed even though Close() threw, so the caller need not close it
            // again.
            EXPECT_FALSE(file.IsOpen());
        }
    }
}
