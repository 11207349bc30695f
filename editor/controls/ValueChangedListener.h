#pragma once

// The controls' own callback: the rocker reports its positions and the patch
// display its presses here. The editor implements it.
class ValueChangedListener
{
public:
    virtual ~ValueChangedListener() = default;
    virtual void valueBegin (int id) { (void) id; }
    virtual void valueEnd (int id) { (void) id; }
    virtual void valueChanged (int id, float value)
    {
        (void) id;
        (void) value;
    }
};
