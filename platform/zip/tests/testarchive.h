#pragma once
// Archives written by the tests themselves with libzip, so that no test needs a sample
// file. An entry may have its stored form changed after it is added (its compression,
// its attributes ...) through `tweak`.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <vector>
#include <zip.h>

namespace ziptest {

struct ZipEntry {
    QByteArray name;
    QByteArray data;
    std::function<void(zip_t *, zip_uint64_t)> tweak = {};
};

inline bool writeZip(const QString &path, const std::vector<ZipEntry> &entries)
{
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        return false;
    for (const ZipEntry &e : entries) {
        zip_source_t *src = zip_source_buffer(za, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        const zip_int64_t index = zip_file_add(za, e.name.constData(), src, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(src);
            zip_discard(za);
            return false;
        }
        if (e.tweak)
            e.tweak(za, zip_uint64_t(index));
    }
    return zip_close(za) == 0;
}

}  // namespace ziptest
