/*
 * Buffers small reads and writes in front of one stream, with a single 64 KB block serving both
 * directions. Output waits in the first pending_ bytes; input read ahead lies from readAt_ to
 * readEnd_, and the stream already stands behind it. The two uses exclude each other, so a read
 * first sends pending output and a write first gives back unread input. The typed and string
 * functions go through the virtual operations, so they also work for a class that overrides those.
 * Closing sends the rest, drops the block and removes a temporary file.
 */
#include "kernel/file/File.h"

#include "kernel/core/Message.h"
#include "kernel/system/Paths.h"
#include "platform/sys/SysPath.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <string>

namespace {
const ErrorMessage OpenText("Error opening file %1");
const ErrorMessage ReadText("Error reading file %1");
const ErrorMessage WriteText("Error writing file %1");
const ErrorMessage SeekText("Error positioning file %1");

// Reported by WinExcept as the source line; they are fixed numbers and do not follow the position
// of the code.
constexpr std::int32_t TempNameLine = 294;
constexpr std::int32_t TempRemoveLine = 368;
const char *const SourceModule = "kernel/file";

constexpr std::int32_t AccessFlags = File::ModeRead | File::ModeWrite | File::ModeAppend | File::ModeTruncate;

// The accepted combinations of read, write, append and truncate; binary and at-end may be added.
bool IsAcceptedAccess(std::int32_t access) {
    // Append or truncate without write, and both together, fall to the default, which makes the
    // open fail.
    switch (access) {
    case File::ModeRead:
    case File::ModeWrite:
    case File::ModeWrite | File::ModeTruncate:
    case File::ModeWrite | File::ModeAppend:
    case File::ModeRead | File::ModeWrite:
    case File::ModeRead | File::ModeWrite | File::ModeTruncate:
    case File::ModeRead | File::ModeWrite | File::ModeAppend:
        return true;
    default:
        return false;
    }
}

// The temporary and keep-existing flags have no counterpart in the stream; TryOpen acts on them.
// By the rules of the standard library, out alone empties an existing file, even without
// ModeTruncate.
std::ios::openmode StreamMode(std::int32_t mode) {
    std::ios::openmode open{};
    if (mode & File::ModeRead)
        open |= std::ios::in;
    if (mode & File::ModeWrite)
        open |= std::ios::out;
    if (mode & File::ModeAppend)
        open |= std::ios::app;
    if (mode & File::ModeTruncate)
        open |= std::ios::trunc;
    if (mode & File::ModeBinary)
        open |= std::ios::binary;
    if (mode & File::ModeAtEnd)
        open |= std::ios::ate;
    return open;
}
} // namespace

// The message shows the name as it was set, not the converted path that was opened.
File::FileExcept::FileExcept(const char *text, const File &file)
    : TVRExcept(FormatMessageArgs(text, file.Name().Text())) {}
File::OpenExcept::OpenExcept(const File &file) : FileExcept(OpenText.Text(), file) {}
File::ReadExcept::ReadExcept(const File &file) : FileExcept(ReadText.Text(), file) {}
File::WriteExcept::WriteExcept(const File &file) : FileExcept(WriteText.Text(), file) {}
File::SeekExcept::SeekExcept(const File &file) : FileExcept(SeekText.Text(), file) {}

File::File() : mode_(ModeRead) {}

File::File(const String &name, std::int32_t mode) : name_(name), mode_(mode) {}

// No exception may leave a destructor, so a failed last write is swallowed too. A caller who must
// know that the output arrived calls Close first.
File::~File() {
    try {
        Close();
    } catch (const TVRExcept &) {
        // A temporary file that cannot be removed at destruction is left behind.
    }
}

bool File::IsOpen() const { return stream_.is_open(); }

// Allocates on first use. Write and TryRead call it only once the stream is open, and Close frees
// the block, so a non-null buffer_ also means an open stream.
char *File::Buffer() {
    if (!buffer_)
        buffer_ = std::make_unique<char[]>(BufferSize);
    return buffer_.get();
}

bool File::SendPending() {
    if (pending_ == 0)
        return true;
    const int count = pending_;
    // Emptied before the write, so a refused block is dropped and Close does not send it a second
    // time.
    pending_ = 0;
    stream_.write(buffer_.get(), count);
    if (stream_)
        return true;
    stream_.clear();
    return false;
}

void File::SendPendingOrThrow() {
    if (!SendPending())
        throw WriteExcept(*this);
}

void File::DropReadAhead() {
    // With 100 bytes read from the start of a file and 4 taken, the stream stands at 100 and moves
    // by 4 - 100 = -96, back to byte 4.
    if (readEnd_ > readAt_)
        stream_.seekg(readAt_ - readEnd_, std::ios::cur);
    readAt_ = readEnd_ = 0;
}

void File::Write(const void *data, int n) {
    // The usual small write costs one copy. The test of buffer_ stands in for is_open, and
    // readEnd_ of 0 says that the block holds no input.
    if (readEnd_ == 0 && pending_ + n <= BufferSize && buffer_) {
        std::memcpy(buffer_.get() + pending_, data, static_cast<size_t>(n));
        pending_ += n;
        return;
    }
    if (!stream_.is_open())
        throw WriteExcept(*this);
    DropReadAhead();
    // With 65530 bytes pending, 10 more would make 65540, above 65536: the old bytes go out and
    // the 10 start a new block.
    if (pending_ + n > BufferSize)
        SendPendingOrThrow();
    if (n < BufferSize) {
        std::memcpy(Buffer() + pending_, data, static_cast<size_t>(n));
        pending_ += n;
        return;
    }
    // Nothing is pending at this point, so a large write can bypass the block without overtaking
    // earlier bytes.
    stream_.write(static_cast<const char *>(data), n);
    if (!stream_) {
        stream_.clear();
        throw WriteExcept(*this);
    }
}

void File::Read(void *data, int n) {
    if (!TryRead(data, n))
        throw ReadExcept(*this);
}

// Uses up the bytes read ahead, then refills the block or, for a large request, reads straight
// into data. After a false result, data may hold the part that was there, and that part counts as
// taken. Sending pending output can still raise WriteExcept.
bool File::TryRead(void *data, int n) {
    if (pending_ > 0)
        SendPendingOrThrow();
    char *out = static_cast<char *>(data);
    const int buffered = std::min(n, readEnd_ - readAt_);
    if (buffered > 0) {
        std::memcpy(out, buffer_.get() + readAt_, static_cast<size_t>(buffered));
        readAt_ += buffered;
        out += buffered;
        n -= buffered;
    }
    if (n == 0)
        return true;
    readAt_ = readEnd_ = 0;
    if (!stream_.is_open())
        return false;
    if (n >= BufferSize) {
        stream_.read(out, n);
        if (stream_ && stream_.gcount() == n)
            return true;
        stream_.clear();
        return false;
    }
    // Asks for a full block whatever n is, so near the end of the file the stream reports failure
    // although enough bytes came. Hence the state is cleared and the byte count decides: with 10
    // bytes left, n = 4 succeeds and n = 16 copies 10 and returns false.
    stream_.read(Buffer(), BufferSize);
    readEnd_ = static_cast<int>(stream_.gcount());
    stream_.clear();
    const int taken = std::min(n, readEnd_);
    std::memcpy(out, buffer_.get(), static_cast<size_t>(taken));
    readAt_ = taken;
    return taken == n;
}

void File::Flush() {
    if (!IsOpen())
        return;
    SendPendingOrThrow();
    stream_.flush();
    if (!stream_) {
        stream_.clear();
        throw WriteExcept(*this);
    }
}

void File::SetName(const String &name) {
    // Must come before the change: Close still needs the old name and mode to remove a temporary
    // file. SetMode and Open keep the same order.
    Close();
    name_ = name;
}

void File::SetMode(std::int32_t mode) {
    Close();
    mode_ = mode;
}

void File::Open(const String &name, std::int32_t mode) {
    Close();
    name_ = name;
    mode_ = mode;
    OpenOrThrow();
}

// Changes name_ and mode_ for a temporary file, so Name and Mode then describe the file really
// opened. Each opening of a temporary file asks for a new path.
bool File::TryOpen() {
    if (IsOpen())
        return true;
    if (mode_ & ModeTemporary) {
        // Append has to go because IsAcceptedAccess refuses it together with truncate: 0x1000A
        // becomes 0x10033.
        mode_ = (mode_ & ~ModeAppend) | ModeRead | ModeWrite | ModeTruncate | ModeBinary;
        std::string path = SysMakeTempFile(SysTempDirectory(), "TVR");
        if (path.empty())
            throw WinExcept(errno, TempNameLine, SourceModule);
        name_ = path.c_str();
    } else if ((mode_ & ModeRead) && !(mode_ & ModeWrite) && !Exists()) {
        return false;
    } else if ((mode_ & ModeWrite) && (mode_ & ModeKeepExisting) && Exists()) {
        return false;
    }
    return OpenStream();
}

bool File::OpenStream() {
    if (!IsAcceptedAccess(mode_ & AccessFlags))
        return false;
    const String path = NativePath(name_);
    // A directory opens as a stream on Linux, but holds no file to read.
    if (SysIsDirectory(path.Text()))
        return false;
    stream_.clear();
    stream_.open(path.Text(), StreamMode(mode_));
    return stream_.is_open() && stream_.good();
}

void File::OpenOrThrow() {
    if (!TryOpen())
        throw OpenExcept(*this);
}

void File::Close() {
    if (!IsOpen())
        return;
    // The result is kept, not thrown at once, so that the stream is still closed and a temporary
    // file removed; WriteExcept follows at the end.
    const bool sent = SendPending();
    readAt_ = readEnd_ = 0;
    buffer_.reset();
    // The stream writes its own last block as it closes: a full disk shows only here.
    stream_.clear();
    stream_.close();
    // A failure while closing matters only if the file was open for writing.
    const bool closed = !stream_.fail() || !(mode_ & ModeWrite);
    stream_.clear();
    if ((mode_ & ModeTemporary) && !SysRemoveFile(NativePath(name_).Text()))
        throw WinExcept(errno, TempRemoveLine, SourceModule);
    if (!sent || !closed)
        throw WriteExcept(*this);
}

bool File::Exists() const { return IsOpen() || SysPathExists(SlashPath(name_).Text()); }

// Asks the file system by name, so bytes still in the block are not counted. A failed query gives
// 0, and only the low 32 bits of a size are returned.
std::uint32_t File::Size() const {
    std::uint64_t size = 0;
    if (!SysFileSize(NativePath(name_).Text(), size))
        return 0;
    return static_cast<std::uint32_t>(size);
}

void File::CheckCount(std::int64_t count, std::uint32_t bytesEach) {
    if (count < 0)
        throw ReadExcept(*this);
    // Without an open stream, or with output waiting, there is nothing to measure and the count
    // passes.
    if (!stream_.is_open() || pending_ > 0)
        return;
    // The bytes read ahead hold most of a restore's counts: no seek (four system calls) for them.
    const std::uint32_t each = std::max<std::uint32_t>(bytesEach, 1);
    // Dividing the bytes, instead of multiplying the count, cannot overflow. With 400 bytes read
    // ahead and 8 per record, counts up to 50 pass here.
    if (static_cast<std::uint64_t>(count) <= static_cast<std::uint64_t>(readEnd_ - readAt_) / each)
        return;
    const std::streamoff here = stream_.tellg();
    stream_.seekg(0, std::ios::end);
    const std::streamoff end = stream_.tellg();
    stream_.seekg(here);
    if (here < 0 || end < here)
        return;
    // The stream stands behind the bytes read ahead, so the untaken ones are added. After 4 bytes
    // of a 100000-byte file, 34464 + 65532 = 99996 are left, enough for 12499 records of 8 bytes.
    const auto left = static_cast<std::uint64_t>(end - here) + static_cast<std::uint64_t>(readEnd_ - readAt_);
    if (static_cast<std::uint64_t>(count) > left / each)
        throw ReadExcept(*this);
}

// Sends output first, so that it lands at the old position. The bytes read ahead are simply
// forgotten, since the target is absolute. In a 100-byte file, position 150 raises SeekExcept for
// a pure reader but is allowed with ModeWrite.
int File::Seek(int position) {
    SendPendingOrThrow();
    readAt_ = readEnd_ = 0;
    bool reached = (mode_ & (ModeRead | ModeWrite)) != 0 || position == 0;
    if (mode_ & ModeRead) {
        stream_.seekg(0, std::ios::end);
        std::streamoff end = stream_.tellg();
        stream_.seekg(position);
        // A reader cannot stand beyond the end of the file.
        reached = reached && stream_.tellg() == position && ((mode_ & ModeWrite) || position <= end);
    }
    if (mode_ & ModeWrite) {
        stream_.seekp(position);
        reached = reached && stream_.tellp() == position;
    }
    if (!reached) {
        stream_.clear();
        throw SeekExcept(*this);
    }
    return position;
}

// Characters beyond maxLength are read and dropped up to the terminator. CR and LF each end a
// line, so "abc\r\n" gives "abc" and then an empty string. A last line without terminator returns
// false, with its text in out.
bool File::TryReadString(String &out, unsigned maxLength) {
    out = String();
    char c;
    while (TryRead(&c, 1)) {
        if (c == 0 || c == '\r' || c == '\n')
            return true;
        if (maxLength == 0 || static_cast<unsigned>(out.Length()) < maxLength)
            out.Append(c);
    }
    return false;
}

String File::ReadString(String &out, unsigned maxLength) {
    if (!TryReadString(out, maxLength))
        throw ReadExcept(*this);
    return out;
}

String File::ReadToken(String &out, const String &delimiters, unsigned maxLength) {
    const char *delimiterSet = delimiters.IsEmpty() ? " \r\n\t" : delimiters.Text();
    // strchr also finds the terminating NUL of the set, so NUL is excluded first and counts as a
    // token character.
    auto isDelimiter = [delimiterSet](char c) { return c != 0 && std::strchr(delimiterSet, c) != nullptr; };
    out = String();
    char c;
    // Outside the try block, so a file with nothing but delimiters left raises ReadExcept.
    do
        Read(&c, 1);
    while (isDelimiter(c));
    out.Append(c);
    try {
        // At maxLength the loop ends without reading on: with a limit of 3, "abcdef" gives "abc"
        // and the next call "def". A delimiter that ends a token is consumed.
        while (maxLength == 0 || static_cast<unsigned>(out.Length()) < maxLength) {
            Read(&c, 1);
            if (isDelimiter(c))
                break;
            out.Append(c);
        }
    } catch (const ReadExcept &) {
        // The end of the file ends a token that has characters.
    }
    return out;
}

// Writes the low bytes first: 0x0102 in 4 bytes becomes 02 01 00 00. On a little-endian machine
// these are the first bytes in memory already.
void File::WriteLittleEndian(std::uint64_t value, int bytes) {
    unsigned char buffer[8];
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(buffer, &value, sizeof value);
    } else {
        for (int i = 0; i < bytes; ++i)
            buffer[i] = static_cast<unsigned char>(value >> (8 * i));
    }
    Write(buffer, bytes);
}

std::uint64_t File::ReadLittleEndian(int bytes) {
    // Zeroed because the copy below takes all 8 bytes, while a narrow field fills only the first
    // ones.
    unsigned char buffer[8] = {};
    Read(buffer, bytes);
    std::uint64_t value = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&value, buffer, sizeof value);
    } else {
        for (int i = 0; i < bytes; ++i)
            value |= static_cast<std::uint64_t>(buffer[i]) << (8 * i);
    }
    return value;
}

void File::WriteU8(std::uint8_t value) { WriteLittleEndian(value, 1); }
void File::WriteI32(std::int32_t value) { WriteLittleEndian(static_cast<std::uint32_t>(value), 4); }
void File::WriteU32(std::uint32_t value) { WriteLittleEndian(value, 4); }

void File::WriteF32(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteLittleEndian(bits, 4);
}

void File::WriteF64(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteLittleEndian(bits, 8);
}

std::uint8_t File::ReadU8() { return static_cast<std::uint8_t>(ReadLittleEndian(1)); }
std::int32_t File::ReadI32() {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ReadLittleEndian(4)));
}
std::uint32_t File::ReadU32() { return static_cast<std::uint32_t>(ReadLittleEndian(4)); }

float File::ReadF32() {
    std::uint32_t bits = static_cast<std::uint32_t>(ReadLittleEndian(4));
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double File::ReadF64() {
    std::uint64_t bits = ReadLittleEndian(8);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void WriteStringToStream(File &stream, const String &text) {
    stream.WriteI32(text.Length());
    if (text.Length() > 0)
        stream.Write(text.Text(), text.Length());
}

void ReadStringFromStream(File &stream, String &text) {
    std::int32_t length = stream.ReadI32();
    // Checked before the string is sized, so a damaged length cannot cause a huge allocation.
    if (length < 0 || length > static_cast<std::int32_t>(String::MaxLength))
        throw File::ReadExcept(stream);
    std::string bytes(static_cast<size_t>(length), '\0');
    if (length > 0)
        stream.Read(bytes.data(), length);
    text = String(bytes.c_str(), static_cast<unsigned>(length));
}
