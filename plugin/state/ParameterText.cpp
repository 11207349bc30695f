/*
 * Fills the caller's buffer (at most 48 bytes, as each snprintf writes) with one parameter's
 * display text, in the form parameterTable gives for its index.
 */
#include "../engine/AlphaJuno.h"
#include "../engine/Truncate.h"
#include "../tables/ParameterTable.h"

#include <cstdio>

// Text of parameter index from its engine value; products are float products
// truncated toward zero.
void AlphaJuno::getParameterText (int index, char* text) const
{
    text[0] = '\0';
    // An index outside 0..numParameters-1 reads as value 0 in times127 form and prints "  0", so
    // neither table is indexed out of range.
    const float v = index >= 0 && index < numParameters ? params[index] : 0.0f;
    const TextForm form = index >= 0 && index < numParameters ? parameterTable[index].text : TextForm::times127;

    switch (form)
    {
        case TextForm::list:
        {
            const auto& info = parameterTable[index];
            const float n = (float) (info.choiceCount - 1);
            float scaled = v * n;
            // The negated test also sends NaN to the first choice; for example 4 choices and v 0.5
            // give scaled 1.5, which truncates to choice 1.
            if (! (scaled > 0.0f))
                scaled = 0.0f;
            if (scaled > n)
                scaled = n;
            std::snprintf (text, 48, "%s", info.choices[(int) scaled]);
            break;
        }
        case TextForm::times15:
            std::snprintf (text, 48, "%2d", truncToInt (v * 15.0f));
            break;
        case TextForm::times12:
            std::snprintf (text, 48, "%2d", truncToInt (v * 12.0f));
            break;
        case TextForm::onOff:
            std::snprintf (text, 48, "%s", v > 0.0f ? "On" : "Off");
            break;
        case TextForm::raw:
            std::snprintf (text, 48, "%3d", truncToInt (v));
            break;
        case TextForm::times127:
            std::snprintf (text, 48, "%3d", truncToInt (v * 127.0f));
            break;
    }
}
