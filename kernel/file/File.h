#pragma once

#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"

#include <cstdint>
#include <fstream>
#include <memory>

// The system's one file class: a named binary stream with mode flags. Its four virtual operations
// are the binary stream interface every Save and Restore goes through; the typed writers and
// readers below put every value in little-endian order with a fixed width.
class File {
public:
    enum : std::int32_t {
        ModeRead = 0x01,
        ModeWrite = 0x02,
        ModeAtEnd = 0x04,
        ModeAppend = 0x08,
        ModeTruncate = 0x10,
        ModeBinary = 0x20,
        ModeTemporary = 0x10000,
        ModeKeepExisting = 0x80000,
    };

    // The constructors format "<text> <name>" into LastErrorText.
    class FileExcept : public TVRExcept {
    protected:
        FileExcept(const char *text, const File &file);
    };
    class OpenExcept : public FileExcept {
    public:
        explicit OpenExcept(const File &file);
    };
    class ReadExcept : public FileExcept {
    public:
        explicit ReadExcept(const File &file);
    };
    class WriteExcept : public FileExcept {
    public:
        explicit WriteExcept(const File &file);
    };
    class SeekExcept : public FileExcept {
    public:
        explicit SeekExcept(const File &file);
    };

    File();
    File(const String &name, std::int32_t mode);
    virtual ~File();
    File(const File &) = delete;
    File &operator=(const File &) = delete;

    virtual bool IsOpen() const;
    // ReadExcept and WriteExcept leave the stream usable (its error state is cleared first).
    virtual void Write(const void *data, int n);
    virtual void Read(void *data, int n);
    // False at the end of the file or on any failure.
    virtual bool TryRead(void *data, int n);
    // Hands buffered output to the file system; WriteExcept when that fails.
    void Flush();

    // The name as passed: it may hold %NAME% references, expanded at each open.
    const String &Name() const { return name_; }
    std::int32_t Mode() const { return mode_; }
    void SetName(const String &name);
    void SetMode(std::int32_t mode);
    void Open(const String &name, std::int32_t mode);
    bool TryOpen();
    void OpenOrThrow();
    // WriteExcept when buffered output cannot be written, here or by the stream as it closes; the
    // file is closed in any case.
    void Close();
    // True when open, else whether the (unexpanded) name names a file or directory.
    bool Exists() const;
    std::uint32_t Size() const;
    bool IsAppend() const { return (mode_ & ModeAppend) != 0; }
    // Sets (and checks) the read position, then the write position; returns the position.
    int Seek(int position);

    // A text line ended by CR, LF or NUL; false when a byte cannot be read. maxLength 0: no limit.
    bool TryReadString(String &out, unsigned maxLength);
    String ReadString(String &out, unsigned maxLength);
    // A token between delimiters (empty: " \r\n\t").
    String ReadToken(String &out, const String &delimiters, unsigned maxLength);

    // A count read from the file, of records of at least bytesEach bytes: raises ReadExcept unless
    // it is 0 or more and the rest of the file can hold that many, so that a damaged count never
    // sizes an allocation. Streams that are no open file are not checked.
    void CheckCount(std::int64_t count, std::uint32_t bytesEach);

    void WriteU8(std::uint8_t value);
    void WriteI32(std::int32_t value);
    void WriteU32(std::uint32_t value);
    void WriteF32(float value);
    void WriteF64(double value);
    std::uint8_t ReadU8();
    std::int32_t ReadI32();
    std::uint32_t ReadU32();
    float ReadF32();
    double ReadF64();

private:
    // Saves and restores move millions of small fields: they pass through a buffer of this size
    // so that the stream is called once per buffer, not once per field.
    static constexpr int BufferSize = 1 << 16;

    bool OpenStream();
    char *Buffer();
    // False when the stream refuses the output.
    bool SendPending();
    void SendPendingOrThrow();
    // Puts the stream back at the first byte read ahead but not yet taken.
    void DropReadAhead();
    void WriteLittleEndian(std::uint64_t value, int bytes);
    std::uint64_t ReadLittleEndian(int bytes);

    std::fstream stream_;
    std::unique_ptr<char[]> buffer_;
    int pending_ = 0;
    int readAt_ = 0;
    int readEnd_ = 0;
    String name_;
    std::int32_t mode_;
};

// A String in a binary stream: its length as i32, then its bytes, no terminator.
void WriteStringToStream(File &stream, const String &text);
void ReadStringFromStream(File &stream, String &text);
