/*
 * Converts text to Windows-1250 by passing its UTF-8 bytes through iconv into a 4096-byte buffer,
 * with a new converter opened and closed on each call. A character the code page lacks becomes "?"
 * and conversion resumes after it. Any other iconv failure throws.
 */
#include "platform/core/cp1250.h"
#include "platform/core/reasons.h"
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace cp1250 {

namespace {
class Converter {
public:
    Converter() : m_cd(iconv_open("WINDOWS-1250", "UTF-8"))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw reasons::Failure(QStringLiteral("Brak konwersji do strony kodowej Windows-1250."));
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};
}  // namespace

QByteArray encode(const QString &text)
{
    Converter conv;
    QByteArray in = text.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    char *src = in.data();
    size_t left = size_t(in.size());
    char buffer[4096];
    while (left > 0) {
        char *dst = buffer;
        size_t room = sizeof buffer;
        const size_t rc = iconv(conv.get(), &src, &left, &dst, &room);
        out.append(buffer, int(dst - buffer));
        if (rc != size_t(-1))
            continue;
        // E2BIG only means the buffer filled, and its bytes are already appended, so the loop goes
        // on to convert the rest.
        if (errno == E2BIG)
            continue;
        if (errno == EILSEQ || errno == EINVAL) {
            // Skip the one UTF-8 character the code page lacks.
            out.append('?');
            // The length comes from the lead byte: 0xE2 is at least 0xE0 and below 0xF0, so 3
            // bytes are skipped, while ASCII or a stray continuation byte skips 1.
            int len = 1;
            const unsigned char lead = static_cast<unsigned char>(*src);
            if (lead >= 0xF0)
                len = 4;
            else if (lead >= 0xE0)
                len = 3;
            else if (lead >= 0xC0)
                len = 2;
            len = int(std::min<size_t>(size_t(len), left));
            src += len;
            left -= size_t(len);
            continue;
        }
        throw reasons::Failure(QStringLiteral("Błąd konwersji do strony kodowej Windows-1250."));
    }
    return out;
}

}  // namespace cp1250
