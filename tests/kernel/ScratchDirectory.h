/*
 * Gives a test its own directory on disk, with helpers to write and read whole files in it by
 * name. The directory goes away with the object, so the object must outlive every use of the paths
 * it hands out.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// A fresh directory under the temporary directory for one test, removed afterwards.
class ScratchDirectory {
public:
    ScratchDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tvr_test_XXXXXX").string();
        // mkdtemp fills in the six X characters in place, so it needs a writable buffer and not a
        // literal.
        path_ = mkdtemp(pattern.data());
    }
    ~ScratchDirectory() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    // A copy would remove the same directory a second time, under the other owner's feet.
    ScratchDirectory(const ScratchDirectory &) = delete;
    ScratchDirectory &operator=(const ScratchDirectory &) = delete;

    const std::filesystem::path &Path() const { return path_; }
    std::string operator/(const std::string &name) const { return (path_ / name).string(); }

    std::string Write(const std::string &name, const std::string &bytes) const {
        std::string file = *this / name;
        // The unnamed stream closes at the end of this statement, so the bytes are written out
        // before the path is returned.
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    std::string Read(const std::string &name) const {
        std::ifstream in(*this / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path path_;
};
