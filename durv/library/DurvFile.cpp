/*
 * Gives DURV programs one data file at a time, through which array elements are written or read
 * back. Open fixes the direction and the format, text or binary, and Read and Write then follow
 * that shared state, so a file must be closed before another can be opened. Text files hold one
 * string per line; binary files start with a handshake word and leave the values to
 * DurvValueStream. Problems with the arguments of Open come back as status numbers, while a
 * transfer in the wrong direction throws.
 */
#include "durv/library/DurvFile.h"

#include "durv/library/DurvValueStream.h"
#include "durv/runtime/DurvArray.h"
#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvHooks.h"
#include "durv/runtime/DurvValue.h"
#include "kernel/file/File.h"

namespace {

const DurvErrorMessage NotForReading("Read request, but file not open for reading");
const DurvErrorMessage NotForWriting("Write request, but file not open for writing");
const DurvErrorMessage NotAString("Write array variable not a string");

constexpr unsigned MaxLine = 100;

// Open returns these numbers to its caller, so changing one changes what callers test for.
enum Status : int32_t {
    Done = 0,
    NameNotString = 1,
    NameEmpty = 2,
    NotIntegers = 3,
    BadType = 4,
    BadMode = 5,
    CannotRead = 6,
    AlreadyOpen = 7,
    NoMagic = 8,
};

// The format is kept beside the file because Read and Write choose their path by it after Open has
// returned.
struct DataFile {
    File file;
    bool text = false;
};

DataFile &Data() {
    static DataFile data;
    return data;
}

// Borrows the file, which must outlive the sink.
class FileSink : public DurvValueStream::Sink {
public:
    explicit FileSink(File &file_) : file(file_) {}
    void Put(const uint8_t *bytes, int count) override { file.Write(bytes, count); }

private:
    File &file;
};

class FileSource : public DurvValueStream::Source {
public:
    explicit FileSource(File &file_) : file(file_) {}
    // A short file is reported as false here, not as an exception.
    bool Get(uint8_t *bytes, int count) override { return file.TryRead(bytes, count); }

private:
    File &file;
};

int32_t OpenRead(File &file, const String &name, bool text) {
    file.SetName(name);
    file.SetMode(text ? File::ModeRead : File::ModeRead | File::ModeBinary);
    if (!file.TryOpen())
        return CannotRead;
    if (text)
        return Done;
    try {
        // Reading the word also moves past it, so the first Read starts at the first value.
        if (file.ReadU32() == DurvValueStream::HandshakeWord)
            return Done;
    } catch (const File::ReadExcept &) {
        // A file shorter than the word is not a data file either.
    }
    // Without this close the next Open would answer AlreadyOpen.
    file.Close();
    return NoMagic;
}

// The open file for a read (read true) or write: null when none is open.
File *Transferring(bool read) {
    File &file = Data().file;
    if (!file.IsOpen())
        return nullptr;
    if (!(file.Mode() & (read ? File::ModeRead : File::ModeWrite)))
        throw DurvExcept(read ? NotForReading : NotForWriting);
    return &file;
}

} // namespace

// The first failed check decides the status, and nothing is changed before all have passed. Type 1
// is text and 0 binary; mode 0 reads and 1 writes. With type 5 and mode 2 the answer is BadType,
// because type is tested first.
int32_t DurvFile::Open(const DurvValue &name, const DurvValue &mode, const DurvValue &type) {
    DataFile &data = Data();
    if (data.file.IsOpen())
        return AlreadyOpen;
    if (name.type != DurvValue::TypeString)
        return NameNotString;
    if (name.Text().IsEmpty())
        return NameEmpty;
    if (mode.type != DurvValue::TypeInt || type.type != DurvValue::TypeInt)
        return NotIntegers;
    if (type.payload.i != 0 && type.payload.i != 1)
        return BadType;
    if (mode.payload.i != 0 && mode.payload.i != 1)
        return BadMode;
    const bool text = type.payload.i == 1;
    data.text = text;
    if (mode.payload.i == 0)
        return OpenRead(data.file, name.Text(), text);
    data.file.Open(name.Text(), File::ModeWrite | File::ModeTruncate | (text ? 0 : File::ModeBinary));
    // OpenRead accepts a binary file only if it begins with this word.
    if (!text)
        data.file.WriteU32(DurvValueStream::HandshakeWord);
    return Done;
}

void DurvFile::Close() { Data().file.Close(); }

int32_t DurvFile::Read(const DurvValue &arrayArgument, const DurvValue &countArgument) {
    // The direction is checked before the count, so a file open for writing throws even when the
    // count is unusable.
    File *file = Transferring(true);
    int32_t count = 0;
    if (!file || !DurvValueStream::TransferCount(countArgument, count))
        return -1;
    DurvArray &array = DurvValueStream::TransferArray(arrayArgument, count);
    if (!Data().text) {
        FileSource source(*file);
        return DurvValueStream::ReadValues(source, array, count);
    }
    String line;
    for (int32_t i = 0; i < count; ++i) {
        // When the lines run out, the number read so far is returned: with count 5 and three lines
        // left, elements 0 to 2 are set and the result is 3.
        if (!file->TryReadString(line, MaxLine))
            return i;
        array.Element(i).SetString(line);
    }
    return Done;
}

int32_t DurvFile::Write(const DurvValue &arrayArgument, const DurvValue &countArgument) {
    File *file = Transferring(false);
    int32_t count = 0;
    if (!file || !DurvValueStream::TransferCount(countArgument, count))
        return -1;
    DurvArray &array = DurvValueStream::TransferArray(arrayArgument, count);
    if (!Data().text) {
        FileSink sink(*file);
        DurvValueStream::WriteValues(sink, array, count);
        // A write that cannot reach the file fails here, not silently at the close.
        file->Flush();
        return Done;
    }
    // All elements are checked before the first is written, so a wrong type leaves no partial
    // output.
    for (int32_t i = 0; i < count; ++i)
        if (array.Element(i).type != DurvValue::TypeString)
            throw DurvExcept(NotAString);
    for (int32_t i = 0; i < count; ++i) {
        const String &line = array.Element(i).Text();
        file->Write(line.Text(), line.Length());
        file->Write("\n", 1);
    }
    file->Flush();
    return Done;
}

void DurvFile::InstallHooks() {
    // After an error or an interrupt, or at a reset: a failing close must not replace what is
    // being reported or undone.
    TheDurvHooks().closeDataFile = [] {
        // Only a write failure is swallowed; other exceptions still reach the caller of the hook.
        try {
            DurvFile::Close();
        } catch (const File::WriteExcept &) {
        }
    };
}
