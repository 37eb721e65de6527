#include "StringCipher.h"

namespace tavir
{
namespace
{
// The character table (every character of JUCE's base64 text form, shuffled, plus one more),
// itself kept in JUCE's base64 form.
constexpr const char* storedTable =
    "65.RUiQEYiKvgjVM4zPgI1Juoma2kGY2rFNy.yQrICdDQGTikibsD0blkUcmUkUwDjPJYGVLkVYOQkZSkTbzz1RncE";

// The decimal byte count before the dot must agree with the number of code characters after it.
// Anything else is not one of our encodings, and trusting the count would let a wrong key make
// fromBase64Encoding allocate an arbitrary (or, for a negative count, enormous) block.
bool isConsistentBase64(const juce::String& text)
{
    const auto dot = text.indexOfChar('.');

    if (dot <= 0 || dot > 9 || !text.substring(0, dot).containsOnly("0123456789"))
        return false;

    const auto numBytes = text.substring(0, dot).getLargeIntValue();
    const auto numCodeChars = static_cast<juce::int64>(text.length() - dot - 1);
    return numCodeChars == (numBytes * 8 + 5) / 6;
}
} // namespace

StringCipher::StringCipher(const juce::String& keyToUse) : key(keyToUse)
{
    jassert(key.isNotEmpty());

    juce::MemoryBlock tableBytes;
    if (tableBytes.fromBase64Encoding(storedTable))
        table = tableBytes.toString();

    tableLength = table.length();
}

StringCipher::~StringCipher()
{
    key.clear();
}

juce::String StringCipher::transform(const juce::String& text, int mode) const
{
    return mode == decodeMode ? decode(text) : encode(text);
}

juce::String StringCipher::shift(const juce::String& text, int direction) const
{
    const auto keyLength = key.length();

    if (tableLength == 0 || keyLength == 0)
        return text;

    juce::String result;
    result.preallocateBytes(text.getNumBytesAsUTF8() + 1);

    for (int i = 0; i < text.length(); ++i)
    {
        const auto textIndex = table.indexOfChar(text[i]);
        const auto keyIndex = table.indexOfChar(key[i % keyLength]);
        auto outputIndex = (textIndex + direction * keyIndex) % tableLength;

        if (outputIndex < 0)
            outputIndex += tableLength;

        result += table[outputIndex];
    }

    return result;
}

juce::String StringCipher::decode(const juce::String& text) const
{
    const auto shifted = shift(text, -1);

    if (!isConsistentBase64(shifted))
        return shifted;

    juce::MemoryBlock bytes;

    if (bytes.fromBase64Encoding(shifted) && bytes.getSize() > 1)
        return bytes.toString();

    return shifted;
}

juce::String StringCipher::encode(const juce::String& text) const
{
    const juce::MemoryBlock bytes(text.toRawUTF8(), text.getNumBytesAsUTF8());
    return shift(bytes.toBase64Encoding(), 1);
}
} // namespace tavir
