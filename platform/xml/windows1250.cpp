#include "platform/xml/windows1250.h"
#include <cstdint>
#include <cstring>
#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlstring.h>

namespace xml::windows1250 {

namespace {

// The characters of the bytes from 0x80 on; 0 for the five bytes the encoding lacks.
constexpr std::uint16_t kHigh[128] = {0x20AC, 0x0000, 0x201A, 0x0000, 0x201E, 0x2026, 0x2020, 0x2021, 0x0000, 0x2030,
                                      0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, 0x0000, 0x2018, 0x2019, 0x201C,
                                      0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165,
                                      0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
                                      0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1,
                                      0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
                                      0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139,
                                      0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
                                      0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E,
                                      0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103,
                                      0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED,
                                      0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
                                      0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9};

// Never registered, so that no other reader or writer finds it by name: the parser's
// context holds it until it is freed and, holding no iconv, never frees it.
xmlCharEncodingHandler tableHandler = [] {
    xmlCharEncodingHandler h{};
    h.name = const_cast<char *>("WINDOWS-1250");
    h.input = decode;
    return h;
}();

}  // namespace

int decode(unsigned char *out, int *outlen, const unsigned char *in, int *inlen)
{
    const unsigned char *const inStart = in, *const inEnd = in + *inlen;
    unsigned char *const outStart = out, *const outEnd = out + *outlen;
    int rc = 0;
    while (in < inEnd) {
        // ASCII eight bytes at a time: nearly all of a message.
        while (inEnd - in >= 8 && outEnd - out >= 8) {
            std::uint64_t word;
            std::memcpy(&word, in, 8);
            if (word & 0x8080808080808080u)
                break;
            std::memcpy(out, in, 8);
            in += 8;
            out += 8;
        }
        if (in == inEnd)
            break;
        const unsigned char b = *in;
        if (b < 0x80) {
            if (out == outEnd) {
                rc = -1;
                break;
            }
            *out++ = b;
            ++in;
            continue;
        }
        const std::uint16_t c = kHigh[b - 0x80];
        if (c == 0) {
            rc = -2;
            break;
        }
        const int need = c < 0x800 ? 2 : 3;
        if (outEnd - out < need) {
            rc = -1;
            break;
        }
        if (need == 2) {
            *out++ = static_cast<unsigned char>(0xC0 | (c >> 6));
        } else {
            *out++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *out++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        }
        *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        ++in;
    }
    *inlen = int(in - inStart);
    *outlen = int(out - outStart);
    return rc;
}

bool takeOver(_xmlParserCtxt *ctxt)
{
    if (!ctxt || !ctxt->input || !ctxt->input->buf)
        return false;
    xmlParserInputBuffer *buf = ctxt->input->buf;
    xmlCharEncodingHandler *current = buf->encoder;
    // Only iconv's own decoder of this encoding is replaced: what it has not decoded yet
    // waits in the raw buffer, and one byte is one character, so nothing is cut.
    if (!current || current == &tableHandler || current->input || !current->name
        || xmlStrcasecmp(reinterpret_cast<const xmlChar *>(current->name), BAD_CAST "WINDOWS-1250") != 0)
        return false;
    buf->encoder = &tableHandler;
    xmlCharEncCloseFunc(current);
    return true;
}

}  // namespace xml::windows1250
