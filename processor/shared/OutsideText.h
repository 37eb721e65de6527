#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstring>

namespace tavir
{
// Checks for text from outside (preset files, the clipboard, the host's state, settings files,
// the feed's reply) before JUCE's string and XML code sees it.
//
// JUCE's UTF-8 reader trusts the length that a lead byte announces and steps over the string's
// end after a malformed sequence, so bytes that are not UTF-8 are refused before a juce::String
// is searched or parsed. JUCE's XML parser never returns from an element whose content holds a
// processing instruction followed by text (it skips the instruction, then rewinds to read the
// text and meets it again), so a processing instruction after the root element's start is refused
// too; none of the files the plug-in writes or reads has one there.
inline bool isValidUtf8(const char* bytes, size_t numBytes)
{
    return juce::CharPointer_UTF8::isValidString(bytes,
                                                 static_cast<int>(std::min<size_t>(numBytes, 0x7fffffff)));
}

inline bool isSafeXmlText(const char* bytes, size_t numBytes)
{
    if (!isValidUtf8(bytes, numBytes))
        return false;

    const char* end = std::find(bytes, bytes + numBytes, '\0');
    const char* rootStart = bytes;
    while ((rootStart = std::find(rootStart, end, '<')) != end && rootStart + 1 != end &&
           (rootStart[1] == '?' || rootStart[1] == '!'))
        ++rootStart;

    const char instruction[] = "<?";
    return std::search(rootStart, end, instruction, instruction + 2) == end;
}

inline bool isSafeXmlText(const juce::String& text)
{
    const char* bytes = text.toRawUTF8();
    return isSafeXmlText(bytes, std::strlen(bytes));
}
} // namespace tavir
