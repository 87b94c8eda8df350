#pragma once
// An .xlsx workbook written through libxlsxwriter. Nothing reaches the target path until
// commit(): the workbook is assembled in a temporary file in the target's folder and then
// renamed over the target, so a failure never leaves a half-written file under its name
// and an existing file stays as it was. A workbook dropped without commit() removes its
// temporary file.
//
//   xlsx::Workbook book(path);
//   xlsx::Worksheet sheet = book.addWorksheet(QStringLiteral("Wnioski"));
//   const xlsx::Format *money = book.addFormat({.numFormat = QStringLiteral("#,##0.00")});
//   sheet.writeNumber(1, 0, 12.5, money);
//   book.defineName(QStringLiteral("Wnioski"), QStringLiteral("=Wnioski!$A$1:$X$2"));
//   book.commit();                                     // throws xlsx::Error on failure
#include "platform/core/reasons.h"
#include <QDate>
#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

struct lxw_workbook;
namespace AtomicFile {
class WorkFile;
}
struct lxw_worksheet;
struct lxw_format;

namespace xlsx {

// The words are Polish, the library's reason from the program's table (reasons).
class Error : public reasons::Failure {
public:
    explicit Error(const std::string &words) : reasons::Failure(QString::fromStdString(words)) {}
};

enum class HAlign { General, Left, Center, Right };
enum class VAlign { Bottom, Top, Center };

// What a cell format sets; an empty text or a default value leaves the library's default.
struct FormatSpec {
    QString fontName{};
    double fontSize = 0;
    bool bold = false;
    bool wrap = false;
    HAlign align = HAlign::General;
    VAlign valign = VAlign::Bottom;
    QString numFormat{};  // e.g. "0", "#,##0.00 \"zł\""
    int builtinNumFormat = -1;  // Excel's own formats, e.g. 14 the short date
};

class Format {
public:
    explicit Format(lxw_format *f) : m_f(f) {}
    lxw_format *handle() const { return m_f; }

private:
    lxw_format *m_f;
};

// A sheet of the workbook; valid as long as its workbook. Rows and columns count from 0.
class Worksheet {
public:
    explicit Worksheet(lxw_worksheet *s) : m_s(s) {}
    void writeString(int row, int col, const QString &text, const Format *f = nullptr);
    void writeNumber(int row, int col, double number, const Format *f = nullptr);
    // A date without time of day.
    void writeDate(int row, int col, const QDate &date, const Format *f);
    void writeBlank(int row, int col, const Format *f = nullptr);
    // Width in characters of the default font.
    void setColumnWidth(int firstCol, int lastCol, double width, const Format *f = nullptr);
    // Height in points.
    void setRowHeight(int row, double height, const Format *f = nullptr);

private:
    lxw_worksheet *m_s;
};

class Workbook {
public:
    // Throws Error when the temporary file beside `target` cannot be made.
    explicit Workbook(const QString &target);
    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    Worksheet addWorksheet(const QString &name);
    // The format lives as long as the workbook.
    const Format *addFormat(const FormatSpec &spec);
    // A workbook-level name, e.g. ("Wnioski", "=Wnioski!$A$1:$X$2").
    void defineName(const QString &name, const QString &formula);
    // Writes the workbook and puts it in place of the target. Throws Error on failure;
    // the target is then untouched.
    void commit();

    QString target() const { return m_target; }

private:
    QString m_target;
    // The library writes the workbook by name into this work file, which a killed process
    // leaves only until the next replacement in that folder removes it.
    std::unique_ptr<AtomicFile::WorkFile> m_work;
    lxw_workbook *m_book = nullptr;
    std::vector<std::unique_ptr<Format>> m_formats;
};

}  // namespace xlsx
