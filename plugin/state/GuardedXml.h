#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>
#include <string>

// JUCE's XML parser over text from outside (state blocks, the app's settings
// file), behind the checks that keep it from failing on hostile text. The
// system's own writers never produce any text these checks refuse.

// A state block or settings file holds a few hundred elements and
// attributes at most.
constexpr int maxXmlElements = 1024;
constexpr int maxXmlAttributes = 8192;

// Why a text is not handed to the parser, or was not a whole document.
enum class XmlRefusal
{
    none,
    cutOff,               // stops before its end: JUCE would keep what it read so far
    tooManyElements,      // JUCE's parser and its tree recurse per level: a deep one overflows the stack
    tooManyAttributes,    // every attribute lookup walks them all: millions took seconds a read
    typeDeclaration,      // "<!DOCTYPE" or "<!ENTITY": entity expansion takes quadratic time
    instructionAfterRoot, // "<?" after the root starts: the parser loops for ever
    notXml,               // the parser found no document
};

// "the document is cut off", ... for a message.
std::string describe (XmlRefusal refusal);

// The checks alone, on text that is well-formed UTF-8.
XmlRefusal checkXmlText (const std::string& text);

// Parses `length` bytes (up to the first 0) as a document: every byte that
// does not begin well-formed UTF-8 becomes '?' first. Null, with the reason
// in `refusal`, for a text the checks refuse or the parser cannot read.
std::unique_ptr<juce::XmlElement> parseGuardedXml (const char* bytes, size_t length, XmlRefusal& refusal);
