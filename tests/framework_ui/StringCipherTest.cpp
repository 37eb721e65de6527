#include "StringCipher.h"

#include <gtest/gtest.h>

namespace
{
using tavir::StringCipher;

constexpr const char* key = "k3Tq-V";

juce::String encode(const juce::String& text, const juce::String& keyToUse = key)
{
    return StringCipher(keyToUse).transform(text, StringCipher::encodeMode);
}

juce::String decode(const juce::String& text, const juce::String& keyToUse = key)
{
    return StringCipher(keyToUse).transform(text, StringCipher::decodeMode);
}

// A one-character key at table index 0 shifts nothing, so decoding with it exposes the base64 step
// on its own. Found by trial so the test does not depend on the table's order.
juce::String identityKey()
{
    const juce::String base64Characters(".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+");
    const auto plain = juce::MemoryBlock("probe", 5).toBase64Encoding();

    for (int i = 0; i < base64Characters.length(); ++i)
    {
        const juce::String candidate = juce::String::charToString(base64Characters[i]);
        if (decode(plain, candidate) == "probe")
            return candidate;
    }

    return {};
}

TEST(StringCipherTest, DecodingAnEncodingRestoresTheText)
{
    juce::Random random(99);
    juce::StringArray texts{"ab", "https://www.example.com/feed/", "Grüße – ✓ 音", "MV-NFE"};

    // Random bytes exercise every character of the table through the base64 form.
    for (int n = 0; n < 64; ++n)
    {
        juce::String text;
        for (int i = 0; i < 2 + n; ++i)
            text += juce::String::charToString(static_cast<juce::juce_wchar>(1 + random.nextInt(0x2FF)));
        texts.add(text);
    }

    const StringCipher cipher(key);
    ASSERT_EQ(cipher.getTableLength(), 65);

    for (const auto& text : texts)
    {
        const auto stored = cipher.transform(text, StringCipher::encodeMode);
        EXPECT_NE(stored, text);
        EXPECT_EQ(cipher.transform(stored, StringCipher::decodeMode), text) << text;
    }
}

TEST(StringCipherTest, AnotherKeyDoesNotRestoreTheText)
{
    const juce::String text("https://www.example.com/feed/");
    const auto stored = encode(text);

    for (const char* wrongKey : {"k3Tq-W", "Vq-T3k", "a", "k3Tq-Vk3Tq-V-"})
    {
        SCOPED_TRACE(wrongKey);
        EXPECT_NE(decode(stored, wrongKey), text);
    }
}

TEST(StringCipherTest, EmptyTextDecodesToEmpty)
{
    EXPECT_EQ(decode({}), juce::String());
}

TEST(StringCipherTest, SingleDecodedByteIsLeftAsTheShiftedText)
{
    const auto stored = encode("A");
    EXPECT_EQ(decode(stored), juce::MemoryBlock("A", 1).toBase64Encoding());
    EXPECT_EQ(decode(encode("AB")), "AB");
}

TEST(StringCipherTest, MalformedBase64IsReturnedShiftedWithoutTrustingItsSize)
{
    const auto plainKey = identityKey();
    ASSERT_TRUE(plainKey.isNotEmpty());
    EXPECT_EQ(decode(juce::MemoryBlock("hello", 5).toBase64Encoding(), plainKey), "hello");

    for (const char* malformed :
         {"2000000000.AAAA", "99999999999999999999.A", "-5.AAAA", "5.AA", "AAAA", ".AAAA"})
    {
        SCOPED_TRACE(malformed);
        EXPECT_EQ(decode(malformed, plainKey), malformed);
    }

    // Characters outside the table still give a result of the same length.
    EXPECT_EQ(decode("!!~~", plainKey).length(), 4);
}
} // namespace
