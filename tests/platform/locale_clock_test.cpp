// The locale's country code and the clock of the POSIX platform layer.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/platform.h"

namespace hvl {
namespace {

std::string CountryCodeUnder(const char* locale) {
    ::setenv("LC_ALL", locale, 1);
    const uint32_t length = platform::GetLocaleCountryCode(nullptr, 0);
    std::string text;
    if (length != 0) {
        EXPECT_EQ(platform::GetLocaleCountryCode(text.data(), 0), length);  // size 0 asks too
        text.assign(length, '?');
        const uint32_t written = platform::GetLocaleCountryCode(text.data(), length);
        EXPECT_EQ(written, length);
        EXPECT_EQ(platform::GetLocaleCountryCode(text.data(), length - 1), 0u);  // too small
        text.resize(length - 1);
    }
    ::unsetenv("LC_ALL");
    return text;
}

TEST(LocaleCountryCode, IsTheInternationalCallingCode) {
    // These locales come from the locales-all package that the setup installs.
    EXPECT_EQ(CountryCodeUnder("de_DE.UTF-8"), "49");
    EXPECT_EQ(CountryCodeUnder("ja_JP.UTF-8"), "81");
    EXPECT_EQ(CountryCodeUnder("en_US.UTF-8"), "1");
    // No telephone data, or no such locale: the query fails.
    EXPECT_EQ(CountryCodeUnder("C"), "");
    EXPECT_EQ(CountryCodeUnder("xx_NOWHERE.UTF-8"), "");
}

TEST(LocalTime, MatchesTheCLibrarysLocalTime) {
    platform::LocalTime now{};
    const std::time_t before = std::time(nullptr);
    platform::GetLocalTime(&now);
    std::tm parts{};
    ASSERT_NE(::localtime_r(&before, &parts), nullptr);
    EXPECT_EQ(now.year, parts.tm_year + 1900);
    EXPECT_EQ(now.month, parts.tm_mon + 1);
    EXPECT_GE(now.day, 1);
    EXPECT_LE(now.hour, 23);
    EXPECT_LE(now.minute, 59);
    EXPECT_LE(now.second, 60);
}

TEST(FixedHeap, BlocksAreUsable) {
    void* block = platform::AllocFixed(64);
    ASSERT_NE(block, nullptr);
    static_cast<unsigned char*>(block)[63] = 1;
    platform::FreeFixed(block);
    platform::FreeFixed(nullptr);
    void* empty = platform::AllocFixed(0);  // a block, never the null of an exhausted heap
    EXPECT_NE(empty, nullptr);
    platform::FreeFixed(empty);
}

}  // namespace
}  // namespace hvl
