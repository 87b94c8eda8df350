#pragma once
// No element of a message carries more than a few dozen attributes, but libxml2 checks
// each attribute of an element against all those before it, so one element with a
// hundred thousand of them keeps the parser busy for minutes before any callback of
// ours could stop it. Both readers (Document, StreamReader) therefore ask this guard
// first. It counts the attributes on the characters the parser itself will see: the
// document is decoded by libxml2, in the encoding libxml2 picks from the byte order mark
// and the declaration, so a UTF-16 character whose low byte happens to be a quote (U+0122
// is 0x22 0x01) cannot hide the attributes from the count.
#include <QByteArray>
#include <QString>
#include <climits>
#include <functional>

namespace xml {

inline constexpr int MaxAttributesPerElement = 256;

// libxml2 looks the namespace of every element up through all the declarations in scope,
// one by one, so a few hundred elements each declaring a few hundred prefixes make every
// later element cost tens of thousands of steps: minutes for a file under the size cap.
// The payer's messages and our own declare two at most, on the root element, and the
// busiest documents of other kinds a few dozen. 64 in scope at once leaves that room
// while each look-up stays short: a file at the size cap made of empty elements under 64
// declarations costs a reader well under a second more than the same file without them
// (under 256, about a second more).
inline constexpr int MaxNamespacesInScope = 64;

// The most nodes the stream readers (StreamReader, ElementWalk) take in one run between
// two tags of elements: comments, instructions, CDATA sections and the texts between them.
// libxml2's text reader reads ahead until the next element begins or ends and holds all it
// has read, some 160 bytes a node: millions of comments in one element were held at once.
// A message holds a few at a time; the bound leaves a thousand times that room and keeps
// such a run to some twenty megabytes. The guard counts the runs, so that both readers
// refuse the same documents with the same words, before either parses them.
inline constexpr qint64 MaxNodesInARun = 100'000;
// For a reader that holds its document whole and bounds all its nodes instead (Document).
inline constexpr qint64 AnyRunOfNodes = LLONG_MAX;

// Whether a reader has the guard read the bytes first. Its verdict belongs to the bytes: a
// second pass over bytes that passed it once, and that cannot have changed since (a
// private copy), need not count again.
enum class Guard { Count, PassedBefore };

// Empty when the document may be handed to the parser; otherwise the reason (in Polish)
// to refuse it: an element with more than MaxAttributesPerElement attributes, or with
// more than MaxNamespacesInScope namespace declarations in scope, a run of more than
// `nodesInARun` nodes between two tags of elements, or a declaration the parser would
// refuse anyway (so that nothing after it is parsed).
// `read`, when given, is told as the guard goes how many bytes from the start it has read
// and will not read again: a caller holding a large document in a file mapping lets those
// pages go, so that the walk does not hold the whole file in memory. (A document the
// guard must decode first is handed to the decoder whole and not reported.)
QString refusalBeforeParsing(const QByteArray &bytes, const std::function<void(qsizetype)> &read = {},
                             qint64 nodesInARun = MaxNodesInARun);

// The refusals of an element, named by the line it begins on: too many attributes, too
// many namespace declarations in scope.
QString crowdedElementMessage(qint64 line);
QString crowdedScopeMessage(qint64 line);

}  // namespace xml
