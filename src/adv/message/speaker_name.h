// The speaker name as drawn: the name put into its style's format. The format comes from a data
// file, so it is used only when it holds exactly one "%s" and no other conversion ("%%" stands for
// a percent sign); any other format is used as "%s". The result is cut to the 255 bytes of the name
// buffer, never in the middle of a double-byte character.
#pragma once

#include <string>
#include <string_view>

constexpr std::size_t kSpeakerNameBuffer = 256;

bool IsSpeakerNameFormat(std::string_view format);
std::string FormatSpeakerName(std::string_view format, std::string_view name);
