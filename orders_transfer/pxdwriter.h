#pragma once
// Streams the PXD message: a Windows-1250 XML document declared standalone, indented
// one element per line, every datum an attribute. Text that XML cannot carry (control
// characters other than tab, line feed and carriage return) becomes a blank; a
// character outside Windows-1250 is written as a character reference.
#include <QByteArray>
#include <QString>
#include <memory>

class PxdWriter {
public:
    PxdWriter();
    ~PxdWriter();
    PxdWriter(const PxdWriter &) = delete;
    PxdWriter &operator=(const PxdWriter &) = delete;

    // Each call throws std::runtime_error when the writer refuses.
    void startElement(const char *name);
    void attribute(const char *name, const QString &value);
    void endElement();
    // Ends the document and hands over the bytes.
    QByteArray finish();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
