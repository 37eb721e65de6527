#pragma once

#include <juce_core/juce_core.h>

namespace tavir
{
// Turns short texts that the program keeps unreadable back into plain text: a keyed shift over a
// character table of our own, applied to JUCE's base64 form of the text's UTF-8 bytes.
class StringCipher
{
public:
    static constexpr int encodeMode = 0;
    static constexpr int decodeMode = 1;

    // The key must not be empty: every position is reduced modulo its length.
    explicit StringCipher(const juce::String& keyToUse);
    ~StringCipher();

    StringCipher(const StringCipher&) = delete;
    StringCipher& operator=(const StringCipher&) = delete;

    // decodeMode returns the plain text (or the shifted text when it is not a valid encoding of
    // more than one byte); encodeMode produces the stored form that decodeMode reverses.
    juce::String transform(const juce::String& text, int mode) const;

    int getTableLength() const { return tableLength; }

private:
    juce::String decode(const juce::String& text) const;
    juce::String encode(const juce::String& text) const;
    juce::String shift(const juce::String& text, int direction) const;

    juce::String key;
    juce::String table;
    int tableLength = 0;
};
} // namespace tavir
