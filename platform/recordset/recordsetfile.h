#pragma once
// The file form of a saved recordset (the lists "bazy.lst", "dbbackup.dat",
// "usrbackup.dat" and any other list the program keeps on disk).
//
// Layout, version 1. Every integer is big-endian; a "text" is its UTF-8 bytes preceded
// by their count as a quint32 (the bytes must be valid UTF-8).
//
//   offset 0   8 bytes   magic "DZRECSET"
//          8   quint32   format version (1)
//         12   quint64   payload length N
//         20   N bytes   payload
//       20+N   32 bytes  SHA-256 of the payload
//   Nothing may follow.
//
// Payload:
//   quint32 F                         number of fields
//   F times:  text    name
//             quint8  type: 0 Text, 1 Integer, 2 Currency, 3 Decimal, 4 Date,
//                           5 Boolean, 6 Binary
//             qint32  defined size (>= 0; characters for Text, 0 when not defined)
//             quint8  nullable (0 / 1)
//   quint64 R                         number of rows (0 when F is 0)
//   R times F values, each a quint8 tag and its content:
//             0 empty      (nothing follows)
//             1 null       (nothing follows; "missing" is saved as null)
//             2 text       text
//             3 integer    qint64
//             4 currency   qint64, the raw number of ten-thousandths
//             5 decimal    text, "-1234.5" form ('.' separator, no grouping)
//             6 date       text "yyyy-MM-dd HH:mm:ss" (local time, no zone)
//             7 Boolean    quint8 0 / 1
//   The payload must be used up exactly.
//
// The visible rows of the recordset are saved, in visible order. Reading checks the
// magic, the version, the length and the checksum before anything else, and every
// value while decoding: a damaged, truncated or foreign file gives nullopt and an
// error text, never a part of the rows. Files are written through AtomicFile, so an
// existing file is replaced only by a complete new one, owner-only and synced.
#include "platform/recordset/recordset.h"
#include <QByteArray>
#include <QString>
#include <optional>

class RecordsetFile {
public:
    static constexpr char Magic[9] = "DZRECSET";  // the 8 bytes without the NUL
    static constexpr quint32 Version = 1;

    static QByteArray encode(const Recordset &rs);
    // On failure `error` (when given) receives the reason.
    static std::optional<Recordset> decode(const QByteArray &bytes, QString *error = nullptr);

    // Why a read gave no rows: the file could not be opened or read (it is missing, the
    // system refuses it, the disk fails), or what it holds is no saved recordset (damaged,
    // cut short, foreign).
    enum class Fault { None, File, Content };

    static bool write(const Recordset &rs, const QString &path, QString *error = nullptr);
    static std::optional<Recordset> read(const QString &path, QString *error = nullptr, Fault *fault = nullptr);
};
