/*
 * Turns a state block, held as bytes, into a plain StateBlockContent without touching the
 * processor. readStateBlock checks the 8-byte header (magic number, then the text's length, both
 * little-endian), parses the text with parseGuardedXml clamped to the bytes present, and checks
 * the root tag. It then fills content from the root attributes and from whichever of the engine,
 * old controller map, controller map, key map and tuning table children it finds, setting the
 * matching has* flag for each. Fields of an absent child keep what content held before the call.
 * Numbers are read through intAttribute and doubleAttribute rather than JUCE's own readers.
 */
#include "StateBlockReader.h"

#include "GuardedXml.h"
#include "WellFormedUtf8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Compared against the block's first four bytes, read little-endian.
constexpr uint32_t xmlMagic = 0x21324356;
// Four bytes of magic number and four of text length; the XML text starts right after them.
constexpr int headerSize = 8;

uint32_t readLittleEndian32 (const uint8_t* p)
{
    // Assembles the bytes low first, so the result does not depend on the host's byte order. The
    // caller guarantees four readable bytes.
    return (uint32_t) p[0] | (uint32_t) p[1] << 8 | (uint32_t) p[2] << 16 | (uint32_t) p[3] << 24;
}

// Tags are compared without regard to case, as JUCE's child lookup does.
const juce::XmlElement* findChild (const juce::XmlElement& parent, const juce::String& tag)
{
    for (const auto* child : parent.getChildIterator())
    {
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;
    }
    return nullptr;
}

// getIntAttribute's reading (leading white space, an optional minus, then the
// decimal digits, modulo 2^32) without its signed overflow at the edge of the
// int range.
int32_t intAttribute (const juce::XmlElement& e, const juce::String& name, int32_t fallback)
{
    if (! e.hasAttribute (name))
        return fallback;
    auto p = e.getStringAttribute (name).getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (negative)
        ++p;
    uint32_t value = 0;
    // The loop stops at the first non-digit, including the string's terminating 0, so text without
    // digits gives 0. Unsigned arithmetic wraps: "4294967297" gives 1.
    for (auto c = p.getAndAdvance(); c >= '0' && c <= '9'; c = p.getAndAdvance())
        value = value * 10u + (uint32_t) (c - '0');
    // Negating in unsigned arithmetic keeps the edge case defined: "-1" gives 0u - 1 = 0xFFFFFFFF,
    // which becomes -1 as int32.
    return (int32_t) (negative ? 0u - value : value);
}

// getDoubleAttribute's reading, with an exponent of more than five digits
// (leading zeros aside) read as 99999: JUCE's reader overflows an int on a
// longer one. Such a value is infinite or zero either way. Only digit runs
// behind an 'e' or 'E' change, so text JUCE stops reading before is alike.
double doubleAttribute (const juce::XmlElement& e, const juce::String& name, double fallback)
{
    if (! e.hasAttribute (name))
        return fallback;
    std::string text = e.getStringAttribute (name).toStdString();
    constexpr size_t maxExponentDigits = 5;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != 'e' && text[i] != 'E')
            continue;
        size_t start = i + 1;
        if (start < text.size() && (text[start] == '+' || text[start] == '-'))
            ++start;
        size_t end = start;
        while (end < text.size() && juce::CharacterFunctions::isDigit (text[end]))
            ++end;
        size_t first = start;
        while (first < end && text[first] == '0')
            ++first;
        // Leading zeros count toward the replaced run: "1e0000012" has two significant digits and
        // stays, while "1e123456" becomes "1e99999".
        if (end - first > maxExponentDigits)
            text.replace (start, end - start, "99999");
    }
    return juce::String (juce::CharPointer_UTF8 (text.c_str())).getDoubleValue();
}

void readRootAttributes (const juce::XmlElement& root, StateBlockContent& content)
{
    // Every slot is written. present records whether the attribute exists, and the value falls
    // back to readerDefault when it does not. Only the field that matches the attribute's type is
    // set.
    for (int a = 0; a < numStateAttributes; ++a)
    {
        const auto& attribute = stateAttributes[a];
        auto& value = content.root[a];
        value.present = root.hasAttribute (attribute.name);
        if (attribute.type == StateAttribute::Type::integer)
            value.intValue = intAttribute (root, attribute.name, (int32_t) attribute.readerDefault);
        else
            value.doubleValue = doubleAttribute (root, attribute.name, attribute.readerDefault);
    }
}

// Keeps at most 255 bytes without splitting a UTF-8 sequence. A character
// JUCE decoded from an escape that is not well-formed UTF-8 becomes '?'.
void copyPatchName (const juce::String& name, char (&patchName)[256])
{
    const auto utf8 = wellFormedUtf8 (name.toRawUTF8(), name.getNumBytesAsUTF8());
    size_t length = utf8.size();
    if (length >= sizeof (patchName))
    {
        length = sizeof (patchName) - 1;
        // utf8[length] is the first byte dropped. If it is a continuation byte, its sequence began
        // earlier, so the cut moves back to that lead byte. Example: a 3-byte character at
        // 254..256 leaves length 254.
        while (length > 0 && (static_cast<uint8_t> (utf8[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy (patchName, utf8.data(), length);
    patchName[length] = '\0';
}

void readEngine (const juce::XmlElement& engine, StateBlockContent& content)
{
    content.hasEngine = true;
    if (engine.hasAttribute (stateNames::parameterCount))
    {
        const int32_t count = intAttribute (engine, stateNames::parameterCount, 0);
        // Only a present count changes parameterCount, clamped to the slots: 500 gives 128 and -3
        // gives 0.
        content.parameterCount = juce::jlimit (0, StateBlockContent::parameterSlots, (int) count);
    }
    for (int i = 0; i < content.parameterCount; ++i)
    {
        const juce::String name = stateNames::parameterPrefix + juce::String (i);
        // A finite double such as 1e300 overflows to infinity as a float, so the isfinite test
        // below catches it too.
        content.parameterValues[i] = (float) doubleAttribute (engine, name, 0.0);
        // A value that is no finite float would leave the voices' filters and
        // smoothers at NaN for good: it counts as absent.
        content.parameterPresent[i] = engine.hasAttribute (name) && std::isfinite (content.parameterValues[i]);
    }
    // An engine without a name attribute gets "Init Patch".
    copyPatchName (engine.hasAttribute (stateNames::patchName) ? engine.getStringAttribute (stateNames::patchName)
                                                               : "Init Patch",
                   content.patchName);
}

// Only indices whose child element exists are marked present and written; the others keep their
// earlier values. A matching child without the controller attribute reads as -1.
void readOldControllerMap (const juce::XmlElement& map, StateBlockContent& content)
{
    content.hasOldControllerMap = true;
    for (int i = 0; i < StateBlockContent::tableSize; ++i)
    {
        if (const auto* entry = findChild (map, stateNames::oldControllerMap + juce::String (i)))
        {
            content.oldControllerPresent[i] = true;
            content.oldControllerMap[i] = intAttribute (*entry, stateNames::oldController, -1);
        }
    }
}

// Every entry is written, with -1 where the attribute is absent.
void readIntTable (const juce::XmlElement& table, const char* prefix, int32_t (&values)[StateBlockContent::tableSize])
{
    for (int i = 0; i < StateBlockContent::tableSize; ++i)
        values[i] = intAttribute (table, prefix + juce::String (i), -1);
}
} // namespace

bool readStateBlock (const uint8_t* data, int size, StateBlockContent& content, std::string* refusal)
{
    // Stores the reason only when the caller asked for one, and always yields false so each check
    // can return it directly.
    auto refuse = [refusal] (std::string why)
    {
        if (refusal != nullptr)
            *refusal = std::move (why);
        return false;
    };
    // At least one byte must follow the header. A null pointer or a negative size is reported as 0
    // bytes.
    if (data == nullptr || size <= headerSize)
        return refuse ("too short for a state block (" + std::to_string (data == nullptr ? 0 : std::max (size, 0)) +
                       " bytes)");
    if (const uint32_t magic = readLittleEndian32 (data); magic != xmlMagic)
    {
        char hex[16];
        // Eight hex digits and the NUL fit the 16-byte buffer.
        std::snprintf (hex, sizeof (hex), "%08x", magic);
        return refuse (std::string ("no state block: wrong magic number 0x") + hex);
    }
    const uint32_t textLength = readLittleEndian32 (data + 4);
    if (textLength == 0)
        return refuse ("the state block holds no document");

    XmlRefusal xmlRefusal = XmlRefusal::none;
    // The parse length is the smaller of the declared length and the bytes actually present: a
    // declared 100 with size 50 parses 42 bytes.
    const auto xml = parseGuardedXml (reinterpret_cast<const char*> (data + headerSize),
                                      std::min ((size_t) textLength, (size_t) (size - headerSize)), xmlRefusal);
    if (xml == nullptr)
        return refuse (describe (xmlRefusal));
    // The tag is compared ignoring case, as findChild compares tags.
    if (! xml->getTagName().equalsIgnoreCase (stateNames::root))
        return refuse ("the state block belongs to another plug-in (root element '" + xml->getTagName().toStdString() +
                       "')");

    // Root attributes are read before any child. Each lookup takes the first child whose tag
    // matches.
    readRootAttributes (*xml, content);
    if (const auto* engine = findChild (*xml, stateNames::engine))
        readEngine (*engine, content);
    if (const auto* map = findChild (*xml, stateNames::oldControllerMap))
        readOldControllerMap (*map, content);
    if (const auto* map = findChild (*xml, stateNames::controllerMap))
    {
        content.hasControllerMap = true;
        readIntTable (*map, stateNames::controllerPrefix, content.controllerMap);
    }
    if (const auto* map = findChild (*xml, stateNames::keyMap))
    {
        content.hasKeyMap = true;
        readIntTable (*map, stateNames::keyPrefix, content.keyMap);
    }
    if (const auto* table = findChild (*xml, stateNames::tuningTable))
    {
        content.hasTuningTable = true;
        // Notes without an attribute read as -1.0.
        for (int i = 0; i < StateBlockContent::tableSize; ++i)
            content.tuningTable[i] = doubleAttribute (*table, stateNames::notePrefix + juce::String (i), -1.0);
    }
    return true;
}
