/*
 * Wraps libxlsxwriter's C calls. A Workbook makes an AtomicFile::WorkFile beside the target and
 * has the library write to its path. commit closes the library's workbook, which writes the file,
 * and then installs the work file over the target. Every library error code passes through check,
 * which throws xlsx::Error with a Polish reason. Sheets, formats, names and cells must be added
 * before commit.
 */
#include "platform/xlsx/xlsxworkbook.h"
#include "platform/core/atomicfile.h"
#include "platform/core/reasons.h"
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <xlsxwriter.h>

namespace xlsx {

namespace {

// The reason of a failed call in Polish; libxlsxwriter's own words go to the error log.
// `system` is errno taken right after the call: the file operations fail with it set.
QString reasonOf(lxw_error rc, int system)
{
    // Memory failures map to the out-of-memory reason. File and ZIP failures map to the errno
    // reason, or to a general archive reason when errno is 0. Any other code maps to the general
    // workbook reason.
    switch (rc) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return reasons::system(ENOMEM);
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        if (system != 0)
            return reasons::system(system);
        return reasons::archive(reasons::Archive::Other);
    default: return reasons::workbook();
    }
}

void check(lxw_error rc, const char *what)
{
    // errno is read first, since building the message below may change it.
    const int system = errno;
    if (rc != LXW_NO_ERROR)
        throw Error(std::string(what) + ": "
                    + reasons::logOriginal(reasonOf(rc, system), QString::fromUtf8(lxw_strerror(rc))).toStdString());
}

// The returned array is a temporary that lives until the end of the full call expression, so
// constData() stays valid for the library call.
QByteArray utf8(const QString &s)
{
    return s.toUtf8();
}

}  // namespace

void Worksheet::writeString(int row, int col, const QString &text, const Format *f)
{
    // Empty text goes to writeBlank, so without a format nothing is written.
    if (text.isEmpty()) {
        writeBlank(row, col, f);
        return;
    }
    check(worksheet_write_string(m_s, lxw_row_t(row), lxw_col_t(col), utf8(text).constData(),
                                 f ? f->handle() : nullptr),
          "Nie można zapisać tekstu w arkuszu");
}

void Worksheet::writeNumber(int row, int col, double number, const Format *f)
{
    check(worksheet_write_number(m_s, lxw_row_t(row), lxw_col_t(col), number, f ? f->handle() : nullptr),
          "Nie można zapisać liczby w arkuszu");
}

void Worksheet::writeDate(int row, int col, const QDate &date, const Format *f)
{
    // The time parts are zero, so the cell holds a whole day number, such as 45356 for 2024-03-05.
    lxw_datetime dt{date.year(), date.month(), date.day(), 0, 0, 0.0};
    check(worksheet_write_datetime(m_s, lxw_row_t(row), lxw_col_t(col), &dt, f ? f->handle() : nullptr),
          "Nie można zapisać daty w arkuszu");
}

void Worksheet::writeBlank(int row, int col, const Format *f)
{
    // A blank without a format is nothing to the library; it is skipped.
    if (!f)
        return;
    check(worksheet_write_blank(m_s, lxw_row_t(row), lxw_col_t(col), f->handle()), "Nie można zapisać komórki");
}

void Worksheet::setColumnWidth(int firstCol, int lastCol, double width, const Format *f)
{
    check(worksheet_set_column(m_s, lxw_col_t(firstCol), lxw_col_t(lastCol), width, f ? f->handle() : nullptr),
          "Nie można ustawić szerokości kolumny");
}

void Worksheet::setRowHeight(int row, double height, const Format *f)
{
    check(worksheet_set_row(m_s, lxw_row_t(row), height, f ? f->handle() : nullptr),
          "Nie można ustawić wysokości wiersza");
}

Workbook::Workbook(const QString &target) : m_target(target), m_work(std::make_unique<AtomicFile::WorkFile>(target))
{
    // If this throws, the Workbook destructor does not run; only the members already built are
    // destroyed.
    if (!m_work->ok())
        throw Error("Nie można utworzyć pliku tymczasowego: " + m_work->error().toStdString());
    lxw_workbook_options options{};
    // Without constant-memory mode, the library keeps the whole workbook in memory until it is
    // closed.
    options.constant_memory = LXW_FALSE;
    m_book = workbook_new_opt(QFile::encodeName(m_work->path()).constData(), &options);
    if (!m_book)
        throw Error("Nie można utworzyć skoroszytu.");
}

Workbook::~Workbook()
{
    if (m_book) {
        // Nothing committed: the library still owns its memory; closing writes the
        // work file, which goes with m_work right after.
        workbook_close(m_book);
        m_book = nullptr;
    }
}

Worksheet Workbook::addWorksheet(const QString &name)
{
    lxw_worksheet *s = workbook_add_worksheet(m_book, utf8(name).constData());
    if (!s)
        throw Error("Nie można dodać arkusza.");
    return Worksheet(s);
}

const Format *Workbook::addFormat(const FormatSpec &spec)
{
    lxw_format *f = workbook_add_format(m_book);
    if (!f)
        throw Error("Nie można utworzyć formatu komórki.");
    if (!spec.fontName.isEmpty())
        format_set_font_name(f, utf8(spec.fontName).constData());
    if (spec.fontSize > 0)
        format_set_font_size(f, spec.fontSize);
    if (spec.bold)
        format_set_bold(f);
    if (spec.wrap)
        format_set_text_wrap(f);
    switch (spec.align) {
    case HAlign::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
    case HAlign::Center: format_set_align(f, LXW_ALIGN_CENTER); break;
    case HAlign::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
    case HAlign::General: break;
    }
    switch (spec.valign) {
    case VAlign::Top: format_set_align(f, LXW_ALIGN_VERTICAL_TOP); break;
    case VAlign::Center: format_set_align(f, LXW_ALIGN_VERTICAL_CENTER); break;
    case VAlign::Bottom: break;
    }
    // A custom number format text wins over a built-in index when both are given.
    if (!spec.numFormat.isEmpty())
        format_set_num_format(f, utf8(spec.numFormat).constData());
    else if (spec.builtinNumFormat >= 0)
        format_set_num_format_index(f, uint8_t(spec.builtinNumFormat));
    // unique_ptr keeps the address of each handed-out Format unchanged when the vector grows.
    m_formats.push_back(std::make_unique<Format>(f));
    return m_formats.back().get();
}

void Workbook::defineName(const QString &name, const QString &formula)
{
    check(workbook_define_name(m_book, utf8(name).constData(), utf8(formula).constData()),
          "Nie można zdefiniować nazwy");
}

void Workbook::commit()
{
    lxw_workbook *book = m_book;
    m_book = nullptr;  // closing frees it, whatever the outcome
    // errno is cleared so reasonOf sees 0 rather than a stale value when the library fails without
    // setting it.
    errno = 0;
    check(workbook_close(book), "Nie można zapisać skoroszytu");
    // Synced and renamed like every other file the program replaces.
    QString error;
    // m_book is already null here, so if installing fails the destructor does not close the
    // workbook a second time.
    if (!m_work->install(&error))
        throw Error("Nie można zapisać pliku " + m_target.toStdString() + ": " + error.toStdString());
}

}  // namespace xlsx
