// The table decoder of windows-1250 stands in for iconv once a document has declared it:
// every byte must come out as iconv gives it, and it must stop where iconv stops.
#include "platform/xml/windows1250.h"
#include <array>
#include <gtest/gtest.h>
#include <iconv.h>
#include <string>

namespace {

// What iconv makes of the bytes: the UTF-8 it wrote, and whether it refused a byte.
struct Iconv {
    std::string utf8;
    bool refused = false;
};

Iconv byIconv(const std::string &bytes)
{
    Iconv out;
    iconv_t cd = iconv_open("UTF-8", "WINDOWS-1250");
    EXPECT_NE(cd, iconv_t(-1));
    std::string in = bytes;
    char *inPtr = in.data();
    size_t inLeft = in.size();
    std::array<char, 64> buf{};
    char *outPtr = buf.data();
    size_t outLeft = buf.size();
    out.refused = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1);
    out.utf8.assign(buf.data(), buf.size() - outLeft);
    iconv_close(cd);
    return out;
}

std::string decoded(const std::string &bytes, int &rc, int &read, int room = 64)
{
    std::array<unsigned char, 64> buf{};
    int inlen = int(bytes.size());
    int outlen = room;
    rc = xml::windows1250::decode(buf.data(), &outlen, reinterpret_cast<const unsigned char *>(bytes.data()), &inlen);
    read = inlen;
    return std::string(reinterpret_cast<const char *>(buf.data()), std::size_t(outlen));
}

}  // namespace

TEST(Windows1250, EveryByteAsIconvDecodesIt)
{
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const std::string bytes = "a" + std::string(1, char(b)) + "z";
        const Iconv expected = byIconv(bytes);
        int rc = 0, read = 0;
        const std::string got = decoded(bytes, rc, read);
        EXPECT_EQ(got, expected.utf8);
        // A byte iconv refuses stops the decoder before it, with the decoder's error.
        EXPECT_EQ(rc == -2, expected.refused);
        EXPECT_EQ(read, expected.refused ? 1 : 3);
    }
}

TEST(Windows1250, StopsBeforeACharacterTheOutputHasNoRoomFor)
{
    // "€" is three bytes of UTF-8: with room for four, "a" and "€" go, "ą" (two) waits.
    const std::string bytes = "a\x80\xB9";
    const struct {
        int room, rc, read;
        std::string out;
    } cases[] = {
        {4, -1, 2, "a\xE2\x82\xAC"},
        {3, -1, 1, "a"},
        {6, 0, 3, "a\xE2\x82\xAC\xC4\x85"},
        {0, -1, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.room);
        int rc = 0, read = 0;
        EXPECT_EQ(decoded(bytes, rc, read, c.room), c.out);
        EXPECT_EQ(rc, c.rc);
        EXPECT_EQ(read, c.read);
    }
}
