#include "StringCipher.h"

#include <iostream>

// Produces the stored forms used in the sources:
//   cipher_encoder --table <characters>   the character table in JUCE's base64 form
//   cipher_encoder <key> <text>           <text> encoded with <key> for StringCipher to decode
int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: cipher_encoder --table <characters> | cipher_encoder <key> <text>\n";
        return 2;
    }

    const auto first = juce::String::fromUTF8(argv[1]);
    const auto second = juce::String::fromUTF8(argv[2]);

    if (first == "--table")
    {
        const juce::MemoryBlock bytes(second.toRawUTF8(), second.getNumBytesAsUTF8());
        std::cout << bytes.toBase64Encoding() << "\n";
        return 0;
    }

    const tavir::StringCipher cipher(first);
    std::cout << cipher.transform(second, tavir::StringCipher::encodeMode) << "\n";
    return 0;
}
