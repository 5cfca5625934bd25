#include "notifier/last_scenario_file.h"

#include <windows.h>

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/platform_error.h"
#include "notifier/last_scenario_text.h"
#include "notifier/program_state.h"

namespace Program {
namespace {

// A file that another program holds open cannot be replaced; it may still be rewritten in
// place when that program shares write access. The retries together stay well under a second,
// since the user waits on them.
constexpr int kReplaceAttempts = 5;
constexpr DWORD kReplaceRetryMilliseconds = 20;

[[noreturn]] void ThrowLastError(const char* operation) {
    throw PlatformError(operation, GetLastError());
}

bool IsInUseError(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

// One open file, closed however the operation ends.
class File {
public:
    File(const std::wstring& path, DWORD access, DWORD sharing, DWORD disposition)
        : handle_(CreateFileW(path.c_str(), access, sharing, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {
        if (handle_ == INVALID_HANDLE_VALUE) {
            ThrowLastError("CreateFileW");
        }
    }
    ~File() { CloseHandle(handle_); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    [[nodiscard]] std::vector<std::uint8_t> ReadToEnd() const {
        std::vector<std::uint8_t> bytes;
        std::uint8_t chunk[4096];
        DWORD read = 0;
        do {
            if (!ReadFile(handle_, chunk, sizeof chunk, &read, nullptr)) {
                ThrowLastError("ReadFile");
            }
            bytes.insert(bytes.end(), chunk, chunk + read);
        } while (read != 0);
        return bytes;
    }

    [[nodiscard]] std::uint64_t Size() const {
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(handle_, &size)) {
            ThrowLastError("GetFileSizeEx");
        }
        return static_cast<std::uint64_t>(size.QuadPart);
    }

    void WriteAll(std::string_view text) const {
        while (!text.empty()) {
            DWORD written = 0;
            if (!WriteFile(handle_, text.data(), static_cast<DWORD>(text.size()), &written,
                           nullptr)) {
                ThrowLastError("WriteFile");
            }
            text.remove_prefix(written);
        }
    }

    // Ends the file where the last write ended.
    void Truncate() const {
        if (!SetEndOfFile(handle_)) {
            ThrowLastError("SetEndOfFile");
        }
    }

    void Flush() const {
        if (!FlushFileBuffers(handle_)) {
            ThrowLastError("FlushFileBuffers");
        }
    }

private:
    HANDLE handle_;
};

// The new content under its staging name until it replaces the file; removed when it never
// does, so that a failed save leaves nothing behind.
class StagedFile {
public:
    explicit StagedFile(std::wstring path) : path_(std::move(path)) {}
    ~StagedFile() {
        if (!placed_) {
            DeleteFileW(path_.c_str());
        }
    }
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    void Write(std::string_view text) const {
        const File file(path_, GENERIC_WRITE, 0, CREATE_ALWAYS);
        file.WriteAll(text);
        // On the disk before the new file takes the old one's place, so that a crash cannot
        // leave an empty file behind the name.
        file.Flush();
    }

    // One step: a reader sees the old content or the new, never a part of either. False when
    // the file stayed in use by another program through every attempt.
    [[nodiscard]] bool Replace(const std::wstring& target) {
        for (int attempt = 1;; ++attempt) {
            if (MoveFileExW(path_.c_str(), target.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
                placed_ = true;
                return true;
            }
            const DWORD error = GetLastError();
            if (!IsInUseError(error)) {
                throw PlatformError("MoveFileExW", error);
            }
            if (attempt == kReplaceAttempts) {
                return false;
            }
            // A reader such as a virus scanner or a second instance lets go quickly.
            Sleep(kReplaceRetryMilliseconds);
        }
    }

private:
    std::wstring path_;
    bool placed_ = false;
};

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// Everything before the last separator; empty when there is none.
std::wstring ParentOf(const std::wstring& path) {
    std::size_t end = path.size();
    while (end > 0 && !IsSeparator(path[end - 1])) {
        --end;
    }
    return end == 0 ? std::wstring() : path.substr(0, end - 1);
}

// Creates the folder and every missing one above it. A file where a folder belongs fails.
void CreateFolderChain(const std::wstring& folder) {
    std::vector<std::wstring> missing;
    for (std::wstring current = folder; !current.empty(); current = ParentOf(current)) {
        const DWORD attributes = GetFileAttributesW(current.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                throw PlatformError("not a folder", ERROR_DIRECTORY);
            }
            break;
        }
        missing.push_back(current);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // Another instance may have made it meanwhile.
        if (!CreateDirectoryW(it->c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            ThrowLastError("CreateDirectoryW");
        }
    }
}

// Still in use: write over the file where it stands, which works wherever the holder shares
// write access, so the save does no worse than a plain rewrite would. The old content is
// overwritten rather than emptied first, so a reader never finds the file empty, and cut only
// when it was longer.
void WriteInPlace(const std::wstring& path, std::string_view text) {
    const File file(path, GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS);
    const std::uint64_t old_size = file.Size();
    file.WriteAll(text);
    if (old_size > text.size()) {
        file.Truncate();
    }
    file.Flush();
}

}  // namespace

std::wstring LastScenarioStagingPath(const std::wstring& path) {
    return path + L"." + std::to_wstring(GetCurrentProcessId()) + L".new";
}

std::int32_t LoadLastScenarioFrom(const std::wstring& path) noexcept {
    try {
        // A folder of that name, or a path that cannot be examined, is no file.
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return -1;
        }
        // Sharing read access alone: a file that someone is writing does not open.
        const File file(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
        return ScenarioIndexFromFileBytes(file.ReadToEnd());
    } catch (...) {
        return -1;
    }
}

void SaveLastScenarioTo(const std::wstring& path, std::int32_t index) noexcept {
    try {
        const std::size_t last_backslash = path.rfind(L'\\');
        if (last_backslash != std::wstring::npos) {
            CreateFolderChain(path.substr(0, last_backslash));
        }
        // Windows refuses to replace or rewrite a read-only file, and the save must keep it;
        // Wine would replace it, so ask first.
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            return;
        }
        const std::string text = LastScenarioText(index);
        StagedFile staged(LastScenarioStagingPath(path));
        staged.Write(text);
        if (!staged.Replace(path)) {
            WriteInPlace(path, text);
        }
    } catch (...) {
        // Nothing to report: the earlier content is still there.
    }
}

std::int32_t LoadLastScenario() noexcept {
    try {
        return LoadLastScenarioFrom(State().LastScenarioPath);
    } catch (...) {
        return -1;
    }
}

void SaveLastScenario(std::int32_t index) noexcept {
    try {
        SaveLastScenarioTo(State().LastScenarioPath, index);
    } catch (...) {
        // Not even the path: nothing to save to, and nothing to report.
    }
}

}  // namespace Program
