// The DLL's version resource, read back as an installer or Explorer reads it,
// against the version header a caller compiles with: the two come from the
// one project version and must never drift apart. The fourth word is the
// build's number, the same the build wrote into hvl_build_number.h.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "hvl_build_number.h"
#include "hvlapi_version.h"

namespace hvl::test {
namespace {

constexpr const wchar_t* kDll = L"hvl_vrx708kt.dll";

std::vector<unsigned char> ReadVersionInfo() {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(kDll, &ignored);
    if (size == 0) return {};
    std::vector<unsigned char> block(size);
    if (!GetFileVersionInfoW(kDll, 0, size, block.data())) return {};
    return block;
}

// A string of the US English, Unicode table, or "" when it is missing.
std::wstring StringValue(std::vector<unsigned char>& block, const wchar_t* name) {
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0) return L"";
    return std::wstring(static_cast<const wchar_t*>(value));  // length counts the NUL
}

std::wstring Widen(const char* text) { return std::wstring(text, text + std::char_traits<char>::length(text)); }

TEST(VersionResource, FixedFileAndProductVersionAreTheHeaderVersion) {
    std::vector<unsigned char> block = ReadVersionInfo();
    ASSERT_FALSE(block.empty()) << "the DLL carries no version resource (error " << GetLastError() << ")";
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &value, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // Major and minor in the high word pair, patch and the build number in the low.
    const DWORD high = (DWORD{HVL_VRX708KT_VERSION_MAJOR} << 16) | DWORD{HVL_VRX708KT_VERSION_MINOR};
    const DWORD low = (DWORD{HVL_VRX708KT_VERSION_PATCH} << 16) | DWORD{HVL_BUILD_NUMBER};
    EXPECT_EQ(fixed->dwFileVersionMS, high);
    EXPECT_EQ(fixed->dwFileVersionLS, low);
    EXPECT_EQ(fixed->dwProductVersionMS, high);
    EXPECT_EQ(fixed->dwProductVersionLS, low);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
}

TEST(VersionResource, StringTableNamesTheFileAndItsVersion) {
    std::vector<unsigned char> block = ReadVersionInfo();
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(StringValue(block, L"FileVersion"), Widen(HVL_BUILD_FILE_VERSION));
    EXPECT_EQ(StringValue(block, L"FileVersion").rfind(Widen(HVL_VRX708KT_VERSION_STRING) + L".", 0), 0u);
    EXPECT_EQ(StringValue(block, L"ProductVersion"), Widen(HVL_VRX708KT_VERSION_STRING));
    EXPECT_EQ(StringValue(block, L"OriginalFilename"), L"hvl_vrx708kt.dll");
    for (const wchar_t* name : {L"CompanyName", L"FileDescription", L"LegalCopyright", L"ProductName"}) {
        EXPECT_NE(StringValue(block, name), L"") << "no " << name;
    }
}

}  // namespace
}  // namespace hvl::test
