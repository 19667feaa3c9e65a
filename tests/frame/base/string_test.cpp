#include "frame/base/string.h"

#include "frame/gui/skin/translated_string.h"
#include "tests/frame/storage/stream_double.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{

std::string textOf(const CmStringValue& value)
{
    return value.text();
}

// Restores the process-wide case flag after each test.
class StringTest : public ::testing::Test
{
protected:
    void TearDown() override { CmStringValue::setDefaultCaseSensitive(true); }
};

// The least a container offers split: add, which may refuse, and count. Releases what it holds.
struct ContainerDouble
{
    ~ContainerDouble()
    {
        for (CmObject* element : elements)
            element->release();
    }
    bool add(CmObject* element)
    {
        if (refuse)
            return false;
        elements.push_back(element);
        return true;
    }
    int32_t count() const { return int32_t(elements.size()); }

    std::vector<std::string> texts() const
    {
        std::vector<std::string> result;
        for (CmObject* element : elements)
            result.push_back(textOf(dynamic_cast<CmString*>(element)->value));
        return result;
    }

    std::vector<CmObject*> elements;
    bool refuse = false;
};

int sign(int value)
{
    return (value > 0) - (value < 0);
}

TEST_F(StringTest, ComparesInEachCaseMode)
{
    struct Case
    {
        const char* a;
        const char* b;
        int32_t n; // -1: compare, else compareN
        int mode;
        bool defaultFlag;
        int expected;
    } cases[] = {
        {nullptr, "", -1, 1, true, 0},
        {nullptr, "a", -1, 1, true, -1},
        {"a", nullptr, -1, 1, true, 1},
        {"Fa", "Fader Set", 9, 0, true, -1},
        {"Fader Set 2", "Fader Set", 9, 0, true, 0},
        {"Fader Set 2", "Fader Set", -1, 0, true, 1},
        {"mailto:x", "mailto:", 7, 1, true, 0},
        {"abc", "xyz", 0, 1, true, 0},
        {"abc", "ABC", -1, 0, false, 0},
        {"abc", "ABC", -1, 1, false, 1},
        {"abc", "ABC", -1, 0, true, 1},
        {"abc", "ABC", -1, 2, true, 0},
        {"abc", "ABC", -1, 7, false, 1},
        {"ABD", "abc", 3, 2, true, 1},
        {"\xC3\xA9", "z", -1, 1, true, 1},        // unsigned bytes: UTF-8 sorts after ASCII
        {"\xC3\xA9", "\xC3\x89", -1, 2, true, 1}, // only ASCII letters fold
        {"_", "a", -1, 2, true, -1},              // letters fold to lower case
    };
    for (const auto& c : cases)
    {
        CmStringValue::setDefaultCaseSensitive(c.defaultFlag);
        const CmStringValue a(c.a);
        const int result = c.n == -1 ? a.compare(c.b, c.mode) : a.compareN(c.b, c.n, c.mode);
        EXPECT_EQ(sign(result), c.expected)
            << (c.a ? c.a : "null") << " vs " << (c.b ? c.b : "null") << " n " << c.n << " mode " << c.mode;
        if (c.mode == 1 || c.mode == 7)
        {
            EXPECT_EQ(result, c.expected) << "case-sensitive results are -1, 0 or 1";
        }
        EXPECT_EQ(sign(a.compare(CmStringValue(c.b), c.mode)), sign(a.compare(c.b, c.mode)));
    }
}

TEST_F(StringTest, Searches)
{
    const CmStringValue hello("hello");
    struct Case
    {
        const char* what;
        int32_t result;
        int32_t expected;
    } cases[] = {
        {"find lo", hello.find("lo"), 3},
        {"find empty", hello.find(""), -1},
        {"find null", hello.find(static_cast<const char*>(nullptr)), -1},
        {"find first 2 of lox", hello.find("lox", 2), 3},
        {"find length past pattern", hello.find("lo", 10), 3},
        {"find LO ignoring case", hello.find("LO", -1, 2), 3},
        {"find LO case-sensitive", hello.find("LO", -1, 1), -1},
        {"find longer than text", hello.find("hello!"), -1},
        {"find whole", hello.find(CmStringValue("hello")), 0},
        {"find in empty", CmStringValue().find("a"), -1},
        {"findLast l", hello.findLast("l"), 3},
        {"findLast he", hello.findLast("he"), 0},
        {"findLast L ignoring case", hello.findLast("L", -1, 2), 3},
        {"findLast empty", hello.findLast(""), -1},
        {"findChar l", hello.findChar('l'), 2},
        {"findChar H ignoring case", hello.findChar('H', 2), 0},
        {"findChar zero", hello.findChar('\0'), -1},
        {"findLastChar l", hello.findLastChar('l'), 3},
        {"findLastChar x", hello.findLastChar('x'), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;

    CmStringValue::setDefaultCaseSensitive(false);
    EXPECT_EQ(hello.find("LL"), 2);
    EXPECT_EQ(hello.findChar('O'), 4);
}

TEST_F(StringTest, Edits)
{
    using Edit = std::function<void(CmStringValue&)>;
    struct Case
    {
        const char* what;
        Edit edit;
        const char* expected;
    } cases[] = {
        {"remove 2 to end", [](CmStringValue& s) { s.remove(2, -1); }, "he"},
        {"remove 1 at 4", [](CmStringValue& s) { s.remove(4, 1); }, "hell"},
        {"remove 0", [](CmStringValue& s) { s.remove(1, 0); }, "hello"},
        {"remove past end", [](CmStringValue& s) { s.remove(3, 3); }, "hello"},
        {"remove all", [](CmStringValue& s) { s.remove(0, -1); }, ""},
        {"insert", [](CmStringValue& s) { s.insert(2, "xy", 1); }, "hexllo"},
        {"insert empty", [](CmStringValue& s) { s.insert(2, ""); }, "hello"},
        {"insert itself", [](CmStringValue& s) { s.insert(1, s); }, "hhelloello"},
        {"insertChars", [](CmStringValue& s) { s.insertChars(0, '-', 2); }, "--hello"},
        {"insertChars zero byte", [](CmStringValue& s) { s.insertChars(0, '\0', 2); }, "hello"},
        {"replace shorter", [](CmStringValue& s) { s.replace(1, 3, "EY"); }, "hEYo"},
        {"replace longer", [](CmStringValue& s) { s.replace(0, 1, "JJ"); }, "JJello"},
        {"replace past end is cut", [](CmStringValue& s) { s.replace(3, 10, "p!"); }, "help!"},
        {"replace negative count", [](CmStringValue& s) { s.replace(2, -1, "y"); }, "hey"},
        {"replace by value", [](CmStringValue& s) { s.replace(0, 5, CmStringValue("bye")); }, "bye"},
        {"replace by characters", [](CmStringValue& s) { s.replace(0, 1, 'j', 2); }, "jjello"},
        {"replace by itself", [](CmStringValue& s) { s.replace(0, 1, s); }, "helloello"},
        {"replaceChar", [](CmStringValue& s) { s.replaceChar('l', 'L'); }, "heLLo"},
        {"replaceChar to zero cuts", [](CmStringValue& s) { s.replaceChar('l', '\0'); }, "he"},
        {"toUpper", [](CmStringValue& s) { s.toUpper(); }, "HELLO"},
        {"toLower", [](CmStringValue& s) { s.toUpper().toLower(); }, "hello"},
        {"append", [](CmStringValue& s) { s.append(" world", 3); }, "hello wo"},
        {"append itself", [](CmStringValue& s) { s.append(s); }, "hello"},
        {"append own block", [](CmStringValue& s) { s.append(s.chars()); }, "hello"},
        {"appendChar", [](CmStringValue& s) { s.appendChar('!', 3); }, "hello!!!"},
        {"fill", [](CmStringValue& s) { s.fill('x', 3); }, "xxx"},
        {"fill 0", [](CmStringValue& s) { s.fill('x', 0); }, ""},
        {"assign own block", [](CmStringValue& s) { s.assign(s.chars(), 2); }, "hello"},
        {"assign inside own block", [](CmStringValue& s) { s.assign(s.chars() + 1, 3); }, "ell"},
        {"assign itself", [](CmStringValue& s) { s = s; }, "hello"},
        {"assign longer than source", [](CmStringValue& s) { s.assign("ab", 10); }, "ab"},
        {"format", [](CmStringValue& s) { s.format("%s-%d", s.text(), 42); }, "hello-42"},
        {"mid into itself", [](CmStringValue& s) { s.mid(s, 1, 3); }, "ell"},
        {"trim nothing", [](CmStringValue& s) { s.trim(); }, "hello"},
        {"assignTranslated", [](CmStringValue& s) { s.assignTranslated(UTranslatedString("Cancel")); }, "Cancel"},
        {"assignTranslated null", [](CmStringValue& s) { s.assignTranslated(UTranslatedString(nullptr)); }, ""},
    };
    for (const auto& c : cases)
    {
        CmStringValue value("hello");
        c.edit(value);
        EXPECT_EQ(textOf(value), c.expected) << c.what;
        // Every change of length leaves an exact block, and an empty value holds none.
        EXPECT_EQ(value.chars() == nullptr, *c.expected == 0) << c.what;
    }
}

TEST_F(StringTest, PositionsOutsideTheText)
{
    using Operation = std::function<std::string(CmStringValue&, int32_t)>;
    auto read = [](const CmStringValue& s) { return textOf(s); };
    struct Case
    {
        const char* what;
        Operation operation;
        // Results at positions -1, length (5), length + 1.
        const char* expected[3];
    } cases[] = {
        {"insert", [&](CmStringValue& s, int32_t p) { return read(s.insert(p, "X")); }, {"hello", "helloX", "hello"}},
        {"insertChars",
         [&](CmStringValue& s, int32_t p) { return read(s.insertChars(p, 'X', 1)); },
         {"hello", "helloX", "hello"}},
        {"replace",
         [&](CmStringValue& s, int32_t p) { return read(s.replace(p, 1, "X")); },
         {"hello", "helloX", "hello"}},
        {"remove", [&](CmStringValue& s, int32_t p) { return read(s.remove(p, 1)); }, {"hello", "hello", "hello"}},
        {"remove to end",
         [&](CmStringValue& s, int32_t p) { return read(s.remove(p, -1)); },
         {"hello", "hello", "hello"}},
        {"mid",
         [&](CmStringValue& s, int32_t p)
         {
             CmStringValue out("old");
             return read(s.mid(out, p, 2));
         },
         {"", "", ""}},
        {"copyTo",
         [&](CmStringValue& s, int32_t p)
         {
             char buffer[8] = "old";
             return std::to_string(s.copyTo(buffer, p, 1)) + buffer;
         },
         {"0", "0", "0"}},
        {"subString is clamped",
         [&](CmStringValue& s, int32_t p) { return read(CmStringValue(s.subString(p, 2))); },
         {"he", "o", "o"}},
    };
    const int32_t positions[] = {-1, 5, 6};
    for (const auto& c : cases)
    {
        for (int i = 0; i < 3; ++i)
        {
            CmStringValue value("hello");
            EXPECT_EQ(c.operation(value, positions[i]), c.expected[i]) << c.what << " at " << positions[i];
        }
    }
}

TEST_F(StringTest, ReadsPartsOfTheText)
{
    const CmStringValue hello("hello");
    CmStringValue out;
    EXPECT_EQ(textOf(hello.mid(out, 1, -1)), "ello");
    EXPECT_EQ(textOf(hello.mid(out, 1, 100)), "ello");
    EXPECT_EQ(textOf(hello.mid(out, 1, 2)), "el");
    EXPECT_EQ(textOf(hello.mid(out, 5, 1)), "");

    char buffer[8];
    EXPECT_EQ(hello.copyTo(buffer, 1, 3), 3);
    EXPECT_STREQ(buffer, "ell");
    EXPECT_EQ(hello.copyTo(buffer, 0, -1), 5);
    EXPECT_STREQ(buffer, "hello");
    EXPECT_EQ(hello.copyTo(buffer, 1, -1), 0);
    EXPECT_EQ(hello.copyTo(buffer, 5, 0), 0);
    EXPECT_EQ(hello.copyTo(nullptr, 0, 1), 0);

    const CmSubString sub = hello.subString(1, 3);
    EXPECT_EQ(sub.start, hello.chars() + 1);
    EXPECT_EQ(sub.length, 3);
    EXPECT_EQ(sub.owner, &hello);
    EXPECT_EQ(textOf(CmStringValue(sub)), "ell");
    EXPECT_EQ(hello.subString(2, -4).length, 0);
    EXPECT_EQ(CmStringValue().subString(0, 3).length, 0);
}

TEST_F(StringTest, TrimsAsciiWhiteSpace)
{
    struct Case
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"  ", ""},
        {" \t a b \r\n\v\f", "a b"},
        {"x", "x"},
        {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},
    };
    for (const auto& c : cases)
    {
        CmStringValue value(c.text);
        value.trim();
        EXPECT_EQ(textOf(value), c.expected);
        EXPECT_EQ(value.chars() == nullptr, *c.expected == 0);
    }
}

TEST_F(StringTest, SplitsIntoTrimmedStrings)
{
    ContainerDouble container;
    container.add(new CmString("before"));
    EXPECT_EQ(CmStringValue("a, ,b").split(container, ','), 3);
    EXPECT_EQ(container.texts(), (std::vector<std::string>{"before", "a", "b"}));

    ContainerDouble pieces;
    EXPECT_EQ(CmStringValue(",x ,, y,").split(pieces, ','), 2);
    EXPECT_EQ(pieces.texts(), (std::vector<std::string>{"x", "y"}));

    // Mode 0 follows the default flag: ignoring case, 'x' also cuts at 'X'.
    CmStringValue::setDefaultCaseSensitive(false);
    ContainerDouble folded;
    EXPECT_EQ(CmStringValue("1X2x3").split(folded, 'x'), 3);

    // A container that refuses a piece does not take it over; the leak check sees it released.
    ContainerDouble refusing;
    refusing.refuse = true;
    EXPECT_EQ(CmStringValue("a,b").split(refusing, ','), 0);

    ContainerDouble none;
    EXPECT_EQ(CmStringValue().split(none, ','), 0);
}

TEST_F(StringTest, FormatsInTheCLocaleUpTo4095Characters)
{
    CmStringValue value;
    const std::string longText(5000, 'x');
    value.format("%s", longText.c_str());
    EXPECT_EQ(value.length(), 4095);

    // A user locale with a decimal comma must not reach the formatted text.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const bool haveComma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    value.format("%.1f|%d", 1.5, -3);
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(textOf(value), "1.5|-3");
    if (!haveComma)
        GTEST_SKIP() << "no locale with a decimal comma installed";
}

TEST_F(StringTest, ResizeAdoptAndConstruction)
{
    CmStringValue value;
    ASSERT_TRUE(value.resize(3));
    ASSERT_NE(value.chars(), nullptr);
    EXPECT_EQ(value.length(), 0);
    std::strcpy(value.chars(), "abc");
    EXPECT_EQ(textOf(value), "abc");
    ASSERT_TRUE(value.resize(1));
    EXPECT_EQ(textOf(value), "a");
    EXPECT_FALSE(value.resize(-1));
    ASSERT_TRUE(value.resize(0));
    EXPECT_EQ(value.chars(), nullptr);

    char* block = static_cast<char*>(std::malloc(4));
    std::strcpy(block, "own");
    value.adopt(&block);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(textOf(value), "own");

    EXPECT_EQ(textOf(CmStringValue(3, 'z')), "zzz");
    EXPECT_EQ(textOf(CmStringValue("hello", 2)), "he");
    EXPECT_EQ(textOf(CmStringValue(CmStringValue("hello"), 4)), "hell");
    EXPECT_EQ(CmStringValue("").chars(), nullptr);
    EXPECT_TRUE(CmStringValue::emptyValue.isEmpty());

    CmStringValue moved(std::move(value));
    EXPECT_EQ(textOf(moved), "own");
    EXPECT_EQ(value.chars(), nullptr);
}

TEST_F(StringTest, Concatenates)
{
    const CmStringValue ab("ab");
    EXPECT_EQ(textOf(ab + ab), "abab");
    EXPECT_EQ(textOf(ab + "c"), "abc");
    EXPECT_EQ(textOf("c" + ab), "cab");
    EXPECT_EQ(textOf(ab + '!'), "ab!");
    EXPECT_EQ(textOf('!' + ab), "!ab");
    EXPECT_EQ(textOf(ab), "ab");
}

TEST_F(StringTest, CaseMapsAsciiOnly)
{
    const struct
    {
        char c;
        char upper;
        char lower;
    } cases[] = {{'a', 'A', 'a'},          {'Z', 'Z', 'z'},          {'{', '{', '{'}, {'@', '@', '@'},
                 {'\xE9', '\xE9', '\xE9'}, {'\xC9', '\xC9', '\xC9'}, {'5', '5', '5'}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(CmStringValue::charToUpper(c.c), c.upper) << int(c.c);
        EXPECT_EQ(CmStringValue::charToLower(c.c), c.lower) << int(c.c);
    }
    CmStringValue utf8("caf\xC3\xA9");
    EXPECT_EQ(textOf(utf8.toUpper()), "CAF\xC3\xA9");
}

// Fails every allocation while installed.
struct ExhaustedMemory
{
    ExhaustedMemory()
    {
        previous = platform::setStringBlockAllocator([](void*, size_t) -> void* { return nullptr; });
    }
    ~ExhaustedMemory() { platform::setStringBlockAllocator(previous); }
    platform::StringBlockAllocator previous;
};

TEST_F(StringTest, OutOfMemoryKeepsThePreviousText)
{
    using Edit = std::function<void(CmStringValue&)>;
    const Edit edits[] = {
        [](CmStringValue& s) { s.append("!"); },
        [](CmStringValue& s) { s.appendChar('!', 2); },
        [](CmStringValue& s) { s.insert(0, "x"); },
        [](CmStringValue& s) { s.replace(0, 2, "xyz"); },
        [](CmStringValue& s) { s.remove(0, 1); },
        [](CmStringValue& s) { s.fill('x', 2); },
        [](CmStringValue& s) { s.assign("other"); },
        [](CmStringValue& s) { s.trim(); },
        [](CmStringValue& s) { EXPECT_FALSE(s.resize(20)); },
        [](CmStringValue& s) { s.format("%d", 1); },
    };
    for (const auto& edit : edits)
    {
        CmStringValue value(" hello ");
        {
            ExhaustedMemory exhausted;
            edit(value);
        }
        EXPECT_EQ(textOf(value), " hello ");
    }
    ContainerDouble container;
    {
        ExhaustedMemory exhausted;
        EXPECT_EQ(CmStringValue("a,b").split(container, ','), 0);
    }
}

std::vector<uint8_t> streamBytes(const CmStringValue& value, int16_t swap)
{
    StreamDouble stream;
    stream.byteSwap = swap;
    EXPECT_TRUE(value.writeTo(stream));
    return stream.bytes;
}

TEST_F(StringTest, WritesTheStreamForm)
{
    EXPECT_EQ(streamBytes(CmStringValue("ab"), 0), (std::vector<uint8_t>{3, 0, 0, 0, 'a', 'b', 0}));
    EXPECT_EQ(streamBytes(CmStringValue("ab"), 1), (std::vector<uint8_t>{0, 0, 0, 3, 'a', 'b', 0}));
    EXPECT_EQ(streamBytes(CmStringValue(), 0), (std::vector<uint8_t>{0, 0, 0, 0}));
    CmStringValue emptyBlock;
    ASSERT_TRUE(emptyBlock.resize(4));
    EXPECT_EQ(streamBytes(emptyBlock, 0), (std::vector<uint8_t>{0, 0, 0, 0}));

    StreamDouble full;
    full.writeLimit = 6;
    EXPECT_FALSE(CmStringValue("ab").writeTo(full));
}

std::vector<uint8_t> lengthBytes(int32_t n)
{
    return {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
}

TEST_F(StringTest, ReadsTheStreamForm)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
        const char* expected; // the value after reading "old"
        size_t position;      // where the stream is left
    } cases[] = {
        {"text", {3, 0, 0, 0, 'a', 'b', 0}, true, "ab", 7},
        {"empty", {0, 0, 0, 0}, true, "", 4},
        {"only the zero byte", {1, 0, 0, 0, 0}, true, "", 5},
        {"unterminated text is terminated", {3, 0, 0, 0, 'a', 'b', 'c'}, true, "ab", 7},
        {"ends early", {5, 0, 0, 0, 'a', 'b'}, false, "ab", 6},
        {"ends in the length", {5, 0}, false, "old", 2},
        {"negative length", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}, false, "", 4},
        {"no data", {}, false, "old", 0},
    };
    for (const auto& c : cases)
    {
        StreamDouble stream(c.bytes);
        CmStringValue value("old");
        EXPECT_EQ(value.readFrom(stream), c.ok) << c.what;
        EXPECT_EQ(textOf(value), c.expected) << c.what;
        EXPECT_EQ(stream.position, c.position) << c.what;
    }

    StreamDouble swapped({0, 0, 0, 3, 'a', 'b', 0});
    swapped.byteSwap = 1;
    CmStringValue value;
    EXPECT_TRUE(value.readFrom(swapped));
    EXPECT_EQ(textOf(value), "ab");
}

TEST_F(StringTest, SkipsOverlongStreamTextsWithoutAllocating)
{
    static int allocations;
    allocations = 0;
    const auto previous = platform::setStringBlockAllocator(
        [](void* block, size_t size)
        {
            ++allocations;
            return std::realloc(block, size);
        });

    for (int32_t n : {50001, 0x7FFFFFFF})
    {
        std::vector<uint8_t> bytes = lengthBytes(n);
        if (n == 50001)
        {
            bytes.resize(bytes.size() + 50001, 'x');
            bytes.insert(bytes.end(), {3, 0, 0, 0, 'o', 'k', 0});
        }
        StreamDouble stream(bytes);
        CmStringValue value("old");
        allocations = 0;
        EXPECT_FALSE(value.readFrom(stream)) << n;
        EXPECT_EQ(allocations, 0) << n;
        EXPECT_EQ(textOf(value), "old") << n;
        if (n == 50001)
        {
            EXPECT_EQ(stream.position, 4u + 50001u);
            EXPECT_TRUE(value.readFrom(stream));
            EXPECT_EQ(textOf(value), "ok");
        }
    }
    // The largest length read is still accepted.
    std::vector<uint8_t> bytes = lengthBytes(50000);
    bytes.resize(bytes.size() + 50000, 'y');
    StreamDouble stream(bytes);
    CmStringValue value;
    EXPECT_TRUE(value.readFrom(stream));
    EXPECT_EQ(value.length(), 49999);
    platform::setStringBlockAllocator(previous);
}

TEST_F(StringTest, StringObjectAnswersAsAString)
{
    CmString string("ab");
    EXPECT_STREQ(string.className(), "CmString");
    for (const char* kind : {"CmString", "FShared", "CmObject"})
        EXPECT_TRUE(string.isKindOf(kind)) << kind;
    EXPECT_FALSE(string.isClass("FShared"));
    EXPECT_EQ(CmString::classRecord.parent(), &FShared::classRecord);

    EXPECT_EQ(string.hash(1000), 306);
    EXPECT_EQ(CmString().hash(1000), 0);
    EXPECT_EQ(CmString("\xFF").hash(1000), 255);
    EXPECT_EQ(string.hash(0), 0);

    CmStringValue::setDefaultCaseSensitive(false);
    CmString upper("AB");
    EXPECT_TRUE(string.isEqual(&upper));
    EXPECT_EQ(string.compare(&upper), 0);
    CmStringValue::setDefaultCaseSensitive(true);
    EXPECT_FALSE(string.isEqual(&upper));
    EXPECT_GT(string.compare(&upper), 0);

    // Objects that are not strings, a class record among them, are compared by identity and address.
    CmObject other;
    EXPECT_FALSE(string.isEqual(&other));
    EXPECT_FALSE(string.isEqual(&CmString::classRecord));
    EXPECT_EQ(string.compare(&other), string.CmObject::compare(&other));

    std::ostringstream out;
    string.print(out);
    CmString().print(out);
    EXPECT_EQ(out.str(), "ab");

    string.retain();
    string.retain();
    CmObject* copy = string.clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->refCount(), 1);
    EXPECT_TRUE(copy->isEqual(&string));
    copy->release();

    CmObject* made = CmString::classRecord.createInstance();
    ASSERT_TRUE(made);
    EXPECT_TRUE(dynamic_cast<CmString*>(made)->value.isEmpty());
    made->release();

    CmString translated;
    translated.assignTranslated(UTranslatedString("Untitled"));
    EXPECT_EQ(textOf(translated.value), "Untitled");
    EXPECT_EQ(textOf(CmString(CmStringValue("hello").subString(1, 2)).value), "el");
}

} // namespace
