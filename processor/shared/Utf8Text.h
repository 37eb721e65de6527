#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

namespace tavir
{
// Text from outside (preset files, the clipboard, the host's state, settings files, the feed's
// reply) may hold any bytes. JUCE's UTF-8 reader trusts the length that a lead byte announces and
// steps over the string's end after a malformed sequence, so such bytes must be refused before a
// juce::String is searched or handed to the XML parser.
inline bool isValidUtf8(const char* bytes, size_t numBytes)
{
    return juce::CharPointer_UTF8::isValidString(bytes,
                                                 static_cast<int>(juce::jmin<size_t>(numBytes, 0x7fffffff)));
}

inline bool isValidUtf8(const juce::String& text)
{
    const char* bytes = text.toRawUTF8();
    return isValidUtf8(bytes, std::strlen(bytes));
}
} // namespace tavir
