#include "frame/storage/file_type.h"

#include "platform/base/four_char_code.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{

TEST(FFileType, DeclarationFields)
{
    FFileType wave("Wave File", "WAVE", "WAV", "Wav", "Audio/WAV", "AUDIO/X-WAV");
    EXPECT_EQ(wave.typeCode(), platform::fourCharCodeLowFirst("WAVE"));
    EXPECT_STREQ(wave.dosExtension().chars(), "wav");
    EXPECT_STREQ(wave.unixExtension().chars(), "wav");
    EXPECT_STREQ(wave.mimeType().chars(), "audio/wav");
    EXPECT_STREQ(wave.secondMimeType().chars(), "audio/x-wav");
    EXPECT_STREQ(wave.description.chars(), "Wave File") << "the description keeps its case";

    EXPECT_EQ(FFileType(nullptr, "PNG").typeCode(), uint32_t('P' | 'N' << 8 | 'G' << 16));
    EXPECT_EQ(FFileType(nullptr, "TOOLONG").typeCode(), platform::fourCharCodeLowFirst("TOOL"));
    EXPECT_EQ(FFileType().typeCode(), 0u);

    wave.setDosExtension("BWF");
    wave.setUnixExtension(nullptr);
    wave.setMimeTypes("X/Y", nullptr);
    EXPECT_STREQ(wave.dosExtension().chars(), "bwf");
    EXPECT_TRUE(wave.unixExtension().isEmpty());
    EXPECT_STREQ(wave.mimeType().chars(), "x/y");
    EXPECT_TRUE(wave.secondMimeType().isEmpty());

    FFileType copy(wave);
    EXPECT_TRUE(copy.matches(wave));
    FFileType assigned;
    assigned.assign(wave);
    EXPECT_STREQ(assigned.mimeType().chars(), "x/y");
    EXPECT_STREQ(assigned.description.chars(), "Wave File");
}

TEST(FFileType, IdentityRule)
{
    const FFileType aiff("AIFF File", "AIFF", "aif", "aiff", "audio/aiff", "audio/x-aiff");
    const FFileType aifc("AIFC File", "AIFC", "aif", "aifc", "audio/x-aifc");
    const FFileType descriptionOnly("Only words");
    struct Case
    {
        const char* name;
        FFileType a;
        FFileType b;
        bool same;
    } cases[] = {
        {"AIFF and AIFC through the DOS extension", aiff, aifc, true},
        {"description only, even with itself", descriptionOnly, descriptionOnly, false},
        {"two empty types", FFileType(), FFileType(), false},
        {"same description only", FFileType("A"), FFileType("A"), false},
        {"three-letter codes", FFileType(nullptr, "PNG"), FFileType(nullptr, "PNG"), true},
        {"code with and without a fourth byte", FFileType(nullptr, "PNG"), FFileType(nullptr, "PNGX"), false},
        {"Unix extensions", FFileType(nullptr, nullptr, "a", "mid"), FFileType(nullptr, nullptr, "b", "MID"), true},
        {"MIME types", FFileType(nullptr, nullptr, nullptr, nullptr, "text/xml"),
         FFileType(nullptr, nullptr, nullptr, nullptr, "TEXT/XML"), true},
        {"second MIME types", FFileType(nullptr, nullptr, nullptr, nullptr, "a/1", "audio/x-wav"),
         FFileType(nullptr, nullptr, nullptr, nullptr, "a/2", "audio/x-wav"), true},
        {"MIME type against second MIME type", FFileType(nullptr, nullptr, nullptr, nullptr, "audio/x-wav"),
         FFileType(nullptr, nullptr, nullptr, nullptr, "audio/wav", "audio/x-wav"), true},
        {"extension against MIME type", FFileType(nullptr, nullptr, "xml"),
         FFileType(nullptr, nullptr, nullptr, nullptr, "xml"), false},
        {"DOS against Unix extension", FFileType(nullptr, nullptr, "aif"), FFileType(nullptr, nullptr, nullptr, "aif"),
         false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.a.matches(c.b), c.same) << c.name;
        EXPECT_EQ(c.b.matches(c.a), c.same) << c.name << " (reversed)";
        EXPECT_EQ(c.a.isEqual(&c.b), c.same) << c.name;
    }

    EXPECT_FALSE(descriptionOnly.isDefined());
    EXPECT_FALSE(FFileType(nullptr, nullptr, nullptr, nullptr, nullptr, "a/b").isDefined());
    EXPECT_TRUE(FFileType(nullptr, "X").isDefined());
    EXPECT_TRUE(FFileType(nullptr, nullptr, nullptr, "x").isDefined());
    EXPECT_TRUE(FFileType(nullptr, nullptr, nullptr, nullptr, "x/y").isDefined());

    CmObject other;
    EXPECT_FALSE(aiff.isEqual(&other));
    EXPECT_FALSE(aiff.isEqual(nullptr));
}

TEST(FFileType, KnownTypesAreFoundByCodeExtensionOrMimeType)
{
    FFileType wave("Wave File", "WAVE", "wav", "wav", "audio/wav", "audio/x-wav");
    ASSERT_TRUE(FFileType::registerType(wave));
    wave.setDosExtension("changed");
    ASSERT_TRUE(FFileType::registerType(FFileType("Later wave", nullptr, "wav")));

    for (const char* text : {"WAVE", "WAV", "wav", "audio/wav", "AUDIO/X-WAV"})
    {
        const FFileType* found = FFileType::findKnownType(text);
        ASSERT_NE(found, nullptr) << text;
        EXPECT_STREQ(found->description.chars(), "Wave File") << text << ": the first registered type answers";
        EXPECT_STREQ(found->dosExtension().chars(), "wav") << "the registered copy keeps its fields";
    }
    EXPECT_EQ(FFileType::findKnownType("wave"), nullptr) << "the code compares the text as it was passed";
    EXPECT_EQ(FFileType::findKnownType("changed"), nullptr);
    EXPECT_EQ(FFileType::findKnownType(nullptr), nullptr);

    // A short text forms its code from its own bytes and zeros; nothing past its end is read.
    ASSERT_TRUE(FFileType::registerType(FFileType("Short", "QZ")));
    auto shortText = std::make_unique<char[]>(3);
    std::memcpy(shortText.get(), "QZ", 3);
    const FFileType* found = FFileType::findKnownType(shortText.get());
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->description.chars(), "Short");
}

const FFileType detectedType("Detected", "DTCT");

const FFileType* detectNothing(const uint8_t*, int32_t)
{
    return nullptr;
}

const FFileType* detectMagic(const uint8_t* bytes, int32_t count)
{
    return count >= 2 && bytes[0] == 'M' && bytes[1] == 'G' ? &detectedType : nullptr;
}

const FFileType* detectAnyM(const uint8_t* bytes, int32_t count)
{
    static const FFileType other("Any M");
    return count >= 1 && bytes[0] == 'M' ? &other : nullptr;
}

TEST(FFileType, DetectorsAnswerInRegistrationOrder)
{
    FFileType::registerDetector(detectNothing);
    FFileType::registerDetector(detectMagic);
    FFileType::registerDetector(detectAnyM);
    const uint8_t magic[] = {'M', 'G', 0};
    const uint8_t m[] = {'M', 'X'};
    const uint8_t none[] = {'Z'};
    EXPECT_EQ(FFileType::detect(magic, 3), &detectedType);
    ASSERT_NE(FFileType::detect(m, 2), nullptr);
    EXPECT_STREQ(FFileType::detect(m, 2)->description.chars(), "Any M");
    EXPECT_EQ(FFileType::detect(none, 1), nullptr);
    EXPECT_EQ(FFileType::detect(magic, 0), nullptr);
}

TEST(FFileType, IsARegisteredValueClass)
{
    EXPECT_STREQ(FFileType::classRecord.name(), "FFileType");
    EXPECT_EQ(FFileType::classRecord.parent(), &CmObject::classRecord);
    CmObject* made = FFileType::classRecord.createInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(static_cast<FFileType*>(made)->isDefined());
    CmObject* clone = FFileType("Wave File", "WAVE", "wav").clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->isEqual(&detectedType) == false);
    EXPECT_TRUE(clone->isEqual(clone));
    delete clone;
    delete made;
}

} // namespace
