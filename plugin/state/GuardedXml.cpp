#include "GuardedXml.h"

#include "WellFormedUtf8.h"

namespace
{
// Every element opens with a '<' followed by neither '/', '!' nor '?', so
// counting those bounds the depth.
bool hasFewElements (const std::string& text)
{
    int openings = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i)
    {
        if (text[i] == '<' && text[i + 1] != '/' && text[i + 1] != '!' && text[i + 1] != '?')
        {
            if (++openings > maxXmlElements)
                return false;
        }
    }
    return true;
}

// Every attribute is a name, '=' and a quoted value: counting the '=' before
// a quote bounds the attributes (a value may hold such a pair too, which
// only counts more).
bool hasFewAttributes (const std::string& text)
{
    int attributes = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i)
    {
        if (text[i] == '=' && (text[i + 1] == '"' || text[i + 1] == '\''))
        {
            if (++attributes > maxXmlAttributes)
                return false;
        }
    }
    return true;
}

// JUCE's parser accepts a text that stops inside the root's start tag, as a
// cut-off block does, and returns the attributes read so far; a whole
// document ends with '>'. Ending so also keeps its entity reader, which steps
// over the character after a bad escape, from stepping over the final 0.
bool endsWithTagEnd (const std::string& text)
{
    size_t length = text.size();
    while (length > 0 && juce::CharacterFunctions::isWhitespace (text[length - 1]))
        --length;
    return length > 0 && text[length - 1] == '>';
}

// JUCE's parser takes a processing instruction inside an element for white
// space, and when text follows it, steps back before it and reads it again,
// for ever. The only one a document of ours holds is the XML declaration
// ahead of the root.
bool hasNoInstructionAfterRootStart (const std::string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i)
    {
        if (text[i] == '<' && text[i + 1] != '?' && text[i + 1] != '!')
            return text.find ("<?", i) == std::string::npos;
    }
    return true;
}

bool startsWithoutCase (const std::string& text, size_t at, const char* word)
{
    for (size_t k = 0; word[k] != '\0'; ++k)
    {
        if (at + k >= text.size() || juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) text[at + k]) != word[k])
            return false;
    }
    return true;
}

// JUCE expands an entity by searching the whole declaration text at every
// reference: a short text with many references takes minutes.
bool declaresNoTypeOrEntities (const std::string& text)
{
    for (size_t at = text.find ("<!"); at != std::string::npos; at = text.find ("<!", at + 2))
    {
        if (startsWithoutCase (text, at + 2, "DOCTYPE") || startsWithoutCase (text, at + 2, "ENTITY"))
            return false;
    }
    return true;
}
} // namespace

std::string describe (XmlRefusal refusal)
{
    switch (refusal)
    {
        case XmlRefusal::none:
            return "";
        case XmlRefusal::cutOff:
            return "the document is cut off";
        case XmlRefusal::tooManyElements:
            return "the document has more than " + std::to_string (maxXmlElements) + " elements";
        case XmlRefusal::tooManyAttributes:
            return "the document has more than " + std::to_string (maxXmlAttributes) + " attributes";
        case XmlRefusal::typeDeclaration:
            return "the document declares a document type or entities";
        case XmlRefusal::instructionAfterRoot:
            return "the document holds a processing instruction after its root starts";
        case XmlRefusal::notXml:
            return "the document is not readable XML";
    }
    return "";
}

XmlRefusal checkXmlText (const std::string& text)
{
    if (! endsWithTagEnd (text))
        return XmlRefusal::cutOff;
    if (! hasFewElements (text))
        return XmlRefusal::tooManyElements;
    if (! hasFewAttributes (text))
        return XmlRefusal::tooManyAttributes;
    if (! declaresNoTypeOrEntities (text))
        return XmlRefusal::typeDeclaration;
    if (! hasNoInstructionAfterRootStart (text))
        return XmlRefusal::instructionAfterRoot;
    return XmlRefusal::none;
}

std::unique_ptr<juce::XmlElement> parseGuardedXml (const char* bytes, size_t length, XmlRefusal& refusal)
{
    const std::string text = wellFormedUtf8 (bytes, length);
    refusal = checkXmlText (text);
    if (refusal != XmlRefusal::none)
        return {};
    auto xml = juce::XmlDocument (juce::String (juce::CharPointer_UTF8 (text.c_str()))).getDocumentElement();
    if (xml == nullptr)
        refusal = XmlRefusal::notXml;
    return xml;
}
