#include "platform/shell/atoms.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

std::string nameOf(ATOM atom, int size = platform::kMaxAtomName + 1)
{
    std::vector<char> buffer(static_cast<size_t>(size), 'x');
    const unsigned length = GlobalGetAtomNameA(atom, buffer.data(), size);
    EXPECT_EQ(length, std::string(buffer.data()).size());
    return buffer.data();
}

TEST(Atoms, AreCountedPerNameAndCaseSensitive)
{
    const ATOM song = GlobalAddAtomA("/home/user/Song.kvp");
    ASSERT_NE(song, 0);
    EXPECT_GE(song, 0xC000);
    EXPECT_EQ(GlobalAddAtomA("/home/user/Song.kvp"), song);
    const ATOM other = GlobalAddAtomA("/home/user/song.kvp");
    EXPECT_NE(other, song);
    EXPECT_EQ(GlobalFindAtomA("/home/user/Song.kvp"), song);
    EXPECT_EQ(nameOf(song), "/home/user/Song.kvp");

    EXPECT_EQ(GlobalDeleteAtom(song), 0);
    EXPECT_EQ(nameOf(song), "/home/user/Song.kvp"); // one reference left
    EXPECT_EQ(GlobalDeleteAtom(song), 0);
    EXPECT_EQ(GlobalFindAtomA("/home/user/Song.kvp"), 0);
    EXPECT_EQ(nameOf(song), "");
    EXPECT_EQ(GlobalDeleteAtom(song), song);
    EXPECT_EQ(GlobalDeleteAtom(other), 0);
}

TEST(Atoms, NamesAreTakenAndGivenWholeOrNotAtAll)
{
    const std::string longest(platform::kMaxAtomName, 'p');
    const ATOM atom = GlobalAddAtomA(longest.c_str());
    ASSERT_NE(atom, 0);
    EXPECT_EQ(nameOf(atom), longest);
    // A buffer one byte short gets nothing rather than a cut name.
    EXPECT_EQ(nameOf(atom, static_cast<int>(platform::kMaxAtomName)), "");
    EXPECT_EQ(GlobalDeleteAtom(atom), 0);

    EXPECT_EQ(GlobalAddAtomA(std::string(platform::kMaxAtomName + 1, 'p').c_str()), 0);
    EXPECT_EQ(GlobalAddAtomA(""), 0);
    EXPECT_EQ(GlobalAddAtomA(nullptr), 0);
    EXPECT_EQ(GlobalGetAtomNameA(0, nullptr, 10), 0u);
}

TEST(Atoms, TableIsCapped)
{
    std::vector<ATOM> atoms;
    for (size_t i = 0; i < platform::kMaxAtoms; ++i)
    {
        atoms.push_back(GlobalAddAtomA(("/doc/" + std::to_string(i)).c_str()));
        ASSERT_NE(atoms.back(), 0) << i;
    }
    EXPECT_EQ(GlobalAddAtomA("/doc/one too many"), 0);
    // Another reference to an existing name needs no room.
    EXPECT_EQ(GlobalAddAtomA("/doc/0"), atoms[0]);
    EXPECT_EQ(GlobalDeleteAtom(atoms[0]), 0);

    EXPECT_EQ(GlobalDeleteAtom(atoms[1]), 0);
    const ATOM again = GlobalAddAtomA("/doc/one too many");
    EXPECT_NE(again, 0);
    EXPECT_EQ(GlobalDeleteAtom(again), 0);
    for (size_t i = 0; i < atoms.size(); ++i)
    {
        if (i != 1)
        {
            EXPECT_EQ(GlobalDeleteAtom(atoms[i]), 0);
        }
    }
}

} // namespace
