/*
 * Checks the result codes of the video writer, from null handles to a closed file with two frames.
 */
#include "platform/media/AviWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

using media::AviWriter;

TEST(AviWriterTest, AnswersTheVideoResultCodes) {
    const std::string name = (std::filesystem::temp_directory_path() / "grn-avi-writer-test.avi").string();
    EXPECT_EQ(AviWriter::AddFrame(nullptr, nullptr), AviWriter::BadHandle);
    EXPECT_EQ(AviWriter::Close(nullptr), AviWriter::BadHandle);
    EXPECT_EQ(AviWriter::Open("/nonexistent/dir/v.avi", 100, nullptr), nullptr);

    AviWriter *writer = AviWriter::Open(name.c_str(), 100, nullptr);
    ASSERT_NE(writer, nullptr);
    gdi::Bitmap frame(8, 6), other(4, 4);
    EXPECT_EQ(AviWriter::AddFrame(writer, nullptr), AviWriter::BadParameter);
    EXPECT_EQ(AviWriter::AddFrame(writer, &frame), AviWriter::Ok);
    // The first accepted frame was 8 by 6; a 4 by 4 one is refused without marking the writer as
    // failed, so recording goes on.
    EXPECT_EQ(AviWriter::AddFrame(writer, &other), AviWriter::BadParameter);
    EXPECT_EQ(AviWriter::AddFrame(writer, &frame), AviWriter::Ok);
    EXPECT_EQ(writer->FrameCount(), 2);
    EXPECT_FALSE(writer->Failed());
    EXPECT_EQ(AviWriter::Close(writer), AviWriter::Ok);
    // Two uncompressed 24-bit frames take 2 * 8 * 6 * 3 = 288 bytes, and the headers make the file
    // larger.
    EXPECT_GT(std::filesystem::file_size(name), 2u * 8 * 6 * 3);
    std::remove(name.c_str());
}
