// command_blocks.h - the constant printer command blocks of the computed
// values: the clock-setting block and the two silent-mode blocks, byte for
// byte as the printer expects them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace hvl {

namespace detail {
// The bytes of a string literal without its terminating NUL.
template <std::size_t N>
constexpr std::array<uint8_t, N - 1> BlockFromLiteral(const char (&text)[N]) {
    std::array<uint8_t, N - 1> bytes{};
    for (std::size_t i = 0; i + 1 < N; ++i) bytes[i] = static_cast<uint8_t>(text[i]);
    return bytes;
}
}  // namespace detail

// Every control-language block starts with ESC [ K, parameter length 2 (low
// byte first) and the parameters 00 1F, which switch the printer into its
// text control language until "QTLEND".
inline constexpr auto ClockCommandTemplate = detail::BlockFromLiteral(
    "\x1B\x5B\x4B\x02\x00\x00\x1F"
    "QTLSTART\n"
    "ControlMode=Common\n"
    "SetTime=yyyymmddhhmmss\n"
    "QTLEND\n");

// The 14 placeholder letters of "SetTime=" that the formatted local time replaces.
inline constexpr std::size_t kClockTimeOffset = 43;
inline constexpr std::size_t kClockTimeLength = 14;

inline constexpr auto SilentOffCommand = detail::BlockFromLiteral(
    "\x1B\x5B\x4B\x02\x00\x00\x1F"
    "QTLSTART\n"
    "ControlMode=Common\n"
    "SetSilent=OFF\n"
    "QTLEND\n");

// A second line feed after "ON" keeps both silent-mode blocks at 56 bytes.
inline constexpr auto SilentOnCommand = detail::BlockFromLiteral(
    "\x1B\x5B\x4B\x02\x00\x00\x1F"
    "QTLSTART\n"
    "ControlMode=Common\n"
    "SetSilent=ON\n\n"
    "QTLEND\n");

static_assert(ClockCommandTemplate.size() == 65, "clock block is 65 bytes");
static_assert(SilentOffCommand.size() == 56 && SilentOnCommand.size() == 56,
              "silent-mode blocks are 56 bytes");
static_assert(ClockCommandTemplate[kClockTimeOffset - 1] == '=' &&
                  ClockCommandTemplate[kClockTimeOffset] == 'y' &&
                  ClockCommandTemplate[kClockTimeOffset + kClockTimeLength - 1] == 's' &&
                  ClockCommandTemplate[kClockTimeOffset + kClockTimeLength] == '\n',
              "the time placeholder sits right after \"SetTime=\"");

}  // namespace hvl
