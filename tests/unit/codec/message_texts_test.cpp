/*
 * Tests on the fixed message texts. Exception and unknown-command texts share one width, and the
 * read and write error prefixes differ only in a leading blank. Recorder failure and status lines
 * follow set spacing, joined pieces form the messages as shown, and each file filter holds one
 * description and one pattern.
 */
#include "core/message_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "link/frame_codec.h"
#include "recorder/recorder_answer.h"

namespace tx {
namespace {

TEST(MessageTexts, ExceptionTextsAndUnknownCommandEndInTheSameColumn) {
    for (std::string_view text : {msg::kIllegalFunction, msg::kIllegalAddress, msg::kIllegalData, msg::kIllegalCommand,
                                  msg::kIllegalFrame, msg::kTooFewData, msg::kTooManyData, msg::kIllegalAscii,
                                  msg::kUnknownError, msg::kUnknownCommand}) {
        // Each is twenty characters ending in " !!!", so the marks line up when texts are shown
        // one under another.
        EXPECT_EQ(text.size(), 20u) << '"' << text << '"';
        EXPECT_TRUE(text.ends_with(" !!!")) << '"' << text << '"';
    }
}

TEST(MessageTexts, ReadAndWriteErrorPrefixesDifferOnlyInTheirLeadingBlank) {
    const std::string_view read = msg::kReadErrorPrefix;
    const std::string_view write = msg::kWriteErrorPrefix;
    EXPECT_TRUE(read.starts_with(' '));
    EXPECT_FALSE(write.starts_with(' '));
    EXPECT_TRUE(read.ends_with(' '));
    EXPECT_TRUE(write.ends_with(' '));
}

TEST(MessageTexts, RecorderLineForAChannelPutsTwoBlanksBeforeTheNumberAndNoneAfter) {
    // "DEVICE  ", the channel and the exception text for code 2 are joined with no separator,
    // while the mismatch text brings its own leading blank.
    EXPECT_EQ(RecorderFailureLine(3, 2), "DEVICE  3illegal address  !!!");
    EXPECT_EQ(RecorderFailureLine(10, kRecorderMismatch), "DEVICE  10 Received data does not match");
}

TEST(MessageTexts, OnlyTheMismatchAndInputFailMessagesOfTheRecorderBeginWithABlank) {
    for (int status : {1, 2, 3, 4, 11, 12, 13, 14, 15, 30, 32, 33, 99}) {
        const std::string_view text = RecorderStatusText(status);
        // Among the listed statuses, only 30 and 33 give a text that begins with a blank.
        EXPECT_EQ(text.starts_with(' '), status == 30 || status == 33) << status << " \"" << text << '"';
    }
}

TEST(MessageTexts, JoinedPiecesComposeTheirShownForms) {
    EXPECT_EQ(std::string(msg::kDevicePrefix) + "2" + msg::kActiveSuffix, "DEVICE 2 (ACTIVE)");
    EXPECT_EQ(std::string(msg::kSearchCompletedPrefix) + "3" + msg::kItemsSuffix, "Search Completed,Found 3 items");
    EXPECT_EQ(std::string(msg::kSearchAbortPrefix) + "0" + msg::kItemsSuffix, "Search abort,Found 0 items");
    EXPECT_EQ(std::string(msg::kEstimateTimeLeft) + "1" + msg::kMinutesSuffix + "5" + msg::kSecondsSuffix,
              "Estimate time left : 1 min,5 sec");
    EXPECT_EQ(std::string(msg::kReadErrorPrefix) + ExceptionText(14), " Read error : illegal ASCII    !!!");
}

TEST(MessageTexts, FileFiltersNameADescriptionAndOnePattern) {
    for (std::string_view filter : {msg::kParameterFileFilter, msg::kRampSoakFileFilter, msg::kRecordFileFilter}) {
        // Exactly one '|' separates the description from a pattern that begins with "*.".
        const auto bar = filter.find('|');
        ASSERT_NE(bar, std::string_view::npos) << filter;
        EXPECT_EQ(filter.find('|', bar + 1), std::string_view::npos) << filter;
        EXPECT_TRUE(filter.substr(bar + 1).starts_with("*.")) << filter;
    }
}

}  // namespace
}  // namespace tx
