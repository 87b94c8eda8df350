#pragma once
// windows-1250, the encoding of the branches' and the payer's messages, decoded from a
// table. The parser reaches it through iconv, which passes every byte through a chain of
// conversions and costs a message as much as its parsing does; the table gives the same
// characters and stops where iconv stops.
struct _xmlParserCtxt;

namespace xml::windows1250 {

// libxml2's decoder contract: decodes up to *inlen bytes into at most *outlen bytes of
// UTF-8; on return they hold how many were read and written. -2 before a byte
// windows-1250 lacks (0x81, 0x83, 0x88, 0x90, 0x98), -1 when the output is full first,
// else 0.
int decode(unsigned char *out, int *outlen, const unsigned char *in, int *inlen);

// Once the parser has switched to windows-1250 through iconv (the document's declaration
// named it), decodes the rest of the document with decode(). True when it took over.
bool takeOver(_xmlParserCtxt *ctxt);

}  // namespace xml::windows1250
