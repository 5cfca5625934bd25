/*
 * Reads the version resource and the manifest of the program's executable, found beside the test
 * binary. It checks the numeric and text version fields and the product strings, and that exactly
 * one manifest asks to run at the caller's level without elevation.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/windows/test_paths.h"

namespace Program {
namespace {

// Takes the first language and code-page pair from the translation table and builds the string
// path from it, each part as four hex digits. A failed lookup returns a marker text instead of a
// value, so a mismatch shows which step failed.
std::wstring QueryVersionString(const std::vector<char>& info, const wchar_t* name) {
    struct Translation {
        WORD language;
        WORD code_page;
    };
    Translation* translations = nullptr;
    UINT size = 0;
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translations), &size) ||
        size < sizeof(Translation)) {
        return L"<no translation>";
    }
    // The longest path built here, for FileDescription, is 16 + 8 + 1 + 15 = 40 characters, well
    // inside 64.
    wchar_t block[64];
    swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\%ls", translations[0].language,
             translations[0].code_page, name);
    wchar_t* value = nullptr;
    if (!VerQueryValueW(info.data(), block, reinterpret_cast<void**>(&value), &size)) {
        return L"<missing>";
    }
    return value;
}

TEST(ExecutableIdentityTest, CarriesVersionOneAndTheProductName) {
    const std::wstring exe = Testing::BesideThisProgram(L"tovalen.exe");
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version resource";
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixed_size = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixed_size));
    // The high word is the major number and the low word the minor, so 0x00010000 reads as 1.0;
    // the zero low part makes build and revision 0.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);

    EXPECT_EQ(QueryVersionString(info, L"FileVersion"), L"1.0.0.0");
    EXPECT_EQ(QueryVersionString(info, L"ProductVersion"), L"1.0.0.0");
    EXPECT_EQ(QueryVersionString(info, L"ProductName"), L"Tovalen");
    EXPECT_EQ(QueryVersionString(info, L"CompanyName"), L"Tovalen");
    EXPECT_EQ(QueryVersionString(info, L"FileDescription"), L"Tovalen");
}

// The last argument carries a pointer to the counter; returning TRUE keeps the enumeration going.
BOOL CALLBACK CountName(HMODULE, LPCWSTR, LPWSTR, LONG_PTR count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

TEST(ExecutableIdentityTest, HasOneManifestThatAsksForNoElevation) {
    const std::wstring exe = Testing::BesideThisProgram(L"tovalen.exe");
    // Loaded as data only, so no code in the executable runs while its resources are read.
    const HMODULE image = LoadLibraryExW(exe.c_str(), nullptr,
                                         LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(image, nullptr);

    int manifests = 0;
    EnumResourceNamesW(image, RT_MANIFEST, CountName, reinterpret_cast<LONG_PTR>(&manifests));
    EXPECT_EQ(manifests, 1);

    // Resource 1 is the manifest the system applies to an executable at start.
    const HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_NE(found, nullptr);
    const HGLOBAL loaded = LoadResource(image, found);
    const char* text = static_cast<const char*>(LockResource(loaded));
    // The resource is not null-terminated, so its length comes from SizeofResource.
    const std::string manifest(text, SizeofResource(image, found));
    EXPECT_NE(manifest.find(R"(requestedExecutionLevel level="asInvoker" uiAccess="false")"),
              std::string::npos)
        << manifest;
    FreeLibrary(image);
}

}  // namespace
}  // namespace Program
