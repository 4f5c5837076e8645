// Screenshot tests: compares a saved PNG with a stored reference picture within the
// tolerance rasterisers need (they differ in the last bit of filtering and blending).
// With VANTRIS_UPDATE_REFERENCE=1 the reference is written instead and the test skipped.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/display/imagecodec.h"
#include "tests/support/files.h"

namespace TestSupport {

/// True when the run writes new reference pictures (VANTRIS_UPDATE_REFERENCE=1).
inline bool UpdatingReferences() {
    const char* update = std::getenv("VANTRIS_UPDATE_REFERENCE");
    return update && std::string(update) == "1";
}

inline void ExpectMatchesReference(const std::string& pngBytes, const std::filesystem::path& reference) {
    if (UpdatingReferences()) {
        WriteBytes(reference.string(), pngBytes);
        GTEST_SKIP() << "reference written to " << reference;
    }
    Platform::DecodedImage image, expected;
    std::string error;
    ASSERT_TRUE(Platform::DecodeImage(pngBytes.data(), pngBytes.size(), image, error)) << error;
    const std::string expectedBytes = ReadBytes(reference.string());
    ASSERT_TRUE(Platform::DecodeImage(expectedBytes.data(), expectedBytes.size(), expected, error)) << reference;
    ASSERT_EQ(expected.bgra.size(), image.bgra.size()) << reference;
    // A small average difference, and few channels far off.
    double total = 0;
    int32_t far = 0;
    for (size_t i = 0; i < image.bgra.size(); i++) {
        const int diff = std::abs(int(image.bgra[i]) - int(expected.bgra[i]));
        total += diff;
        if (diff > 24) far++;
    }
    EXPECT_LT(total / double(image.bgra.size()), 1.0) << reference;
    EXPECT_LT(far, int32_t(image.bgra.size() / 1000)) << reference;
}

}  // namespace TestSupport
