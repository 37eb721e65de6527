#include "Trash.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavir
{
namespace
{
constexpr const char* kInfoSuffix = ".trashinfo";
constexpr int kMaxNameAttempts = 10000;
// Other users must not see what this one threw away.
constexpr mode_t kTrashFolderMode = 0700;
constexpr mode_t kInfoFileMode = 0600;

juce::String errorText(int error)
{
    return juce::String(std::strerror(error));
}

// Keeps the characters that URIs carry unescaped (RFC 2396) and the slashes, and writes every
// other byte of the UTF-8 path as %XX, as the trash specification asks.
juce::String encodePath(const juce::String& path)
{
    constexpr const char* kHexDigits = "0123456789ABCDEF";
    const auto keptAsIs = [](unsigned char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::strchr("/-_.!~*'()", c) != nullptr;
    };

    juce::String encoded;
    for (const char* byte = path.toRawUTF8(); *byte != 0; ++byte)
    {
        const auto c = static_cast<unsigned char>(*byte);
        if (keptAsIs(c))
            encoded << static_cast<char>(c);
        else
            encoded << '%' << kHexDigits[c >> 4] << kHexDigits[c & 0x0f];
    }
    return encoded;
}

juce::String trashInfoText(const juce::File& item)
{
    return "[Trash Info]\nPath=" + encodePath(item.getFullPathName()) +
           "\nDeletionDate=" + juce::Time::getCurrentTime().formatted("%Y-%m-%dT%H:%M:%S") + "\n";
}

// "Kit.mvp", then "Kit.2.mvp", "Kit.3.mvp" ...; a name without extension takes the number last.
juce::String candidateName(const juce::File& item, int attempt)
{
    if (attempt == 1)
        return item.getFileName();
    const auto extension = item.isDirectory() ? juce::String() : item.getFileExtension();
    const auto stem = item.getFileName().dropLastCharacters(extension.length());
    return stem + "." + juce::String(attempt) + extension;
}

juce::Result makeTrashFolder(const juce::File& folder)
{
    if (folder.isDirectory())
        return juce::Result::ok();
    const auto created = folder.createDirectory();
    if (created.failed())
        return created;
    ::chmod(folder.getFullPathName().toRawUTF8(), kTrashFolderMode);
    return juce::Result::ok();
}

// Writes the info file only if no such file exists yet: the info file is what reserves a name in
// the trash, against other programs trashing at the same moment.
bool claimInfoFile(const juce::File& infoFile, const juce::String& text, int& error)
{
    const int fd = ::open(infoFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          kInfoFileMode);
    if (fd < 0)
    {
        error = errno;
        return false;
    }
    const char* bytes = text.toRawUTF8();
    const auto length = std::strlen(bytes);
    const bool written = ::write(fd, bytes, length) == static_cast<ssize_t>(length);
    error = written ? 0 : errno;
    if (::close(fd) != 0 && written)
    {
        error = errno;
        return false;
    }
    if (!written)
        infoFile.deleteFile();
    return written;
}

// A rename where the trash is on the same file system; otherwise a copy that replaces the item only
// once it is complete.
juce::Result moveItem(const juce::File& item, const juce::File& target)
{
    if (::rename(item.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
        return juce::Result::ok();
    const int error = errno;
    if (error != EXDEV)
        return juce::Result::fail(errorText(error));

    const bool isFolder = item.isDirectory();
    const bool copied = isFolder ? item.copyDirectoryTo(target) : item.copyFileTo(target);
    if (copied && (isFolder ? item.deleteRecursively() : item.deleteFile()))
        return juce::Result::ok();

    if (isFolder)
        target.deleteRecursively();
    else
        target.deleteFile();
    return juce::Result::fail("could not copy the item into the trash");
}
} // namespace

juce::File getHomeTrashFolder()
{
    const auto xdgDataHome = juce::SystemStats::getEnvironmentVariable("XDG_DATA_HOME", {});
    if (juce::File::isAbsolutePath(xdgDataHome))
        return juce::File(xdgDataHome).getChildFile("Trash");

    const auto home = juce::SystemStats::getEnvironmentVariable("HOME", {});
    const auto homeFolder = juce::File::isAbsolutePath(home)
                                ? juce::File(home)
                                : juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    return homeFolder.getChildFile(".local/share/Trash");
}

juce::Result moveToTrash(const juce::File& item)
{
    if (!item.exists() && !item.isSymbolicLink())
        return juce::Result::fail("there is no " + item.getFullPathName());

    const auto trash = getHomeTrashFolder();
    const auto filesFolder = trash.getChildFile("files");
    const auto infoFolder = trash.getChildFile("info");
    for (const auto& folder : {trash, filesFolder, infoFolder})
        if (const auto made = makeTrashFolder(folder); made.failed())
            return juce::Result::fail("cannot create the trash folder " + folder.getFullPathName() + ": " +
                                      made.getErrorMessage());

    const auto info = trashInfoText(item);
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt)
    {
        const auto name = candidateName(item, attempt);
        const auto target = filesFolder.getChildFile(name);
        const auto infoFile = infoFolder.getChildFile(name + kInfoSuffix);
        // A file left in files/ without its info file still holds the name.
        if (target.exists() || target.isSymbolicLink())
            continue;

        int error = 0;
        if (!claimInfoFile(infoFile, info, error))
        {
            if (error == EEXIST)
                continue;
            return juce::Result::fail("cannot write " + infoFile.getFullPathName() + ": " + errorText(error));
        }

        const auto moved = moveItem(item, target);
        if (moved.failed())
        {
            infoFile.deleteFile();
            return juce::Result::fail("cannot move " + item.getFullPathName() +
                                      " to the trash: " + moved.getErrorMessage());
        }
        return juce::Result::ok();
    }
    return juce::Result::fail("the trash holds too many items named " + item.getFileName());
}
} // namespace tavir
