#pragma once

#include "../threads/LatestValue.h"

#include <cstdint>

// A value that the audio side owns and that both sides set: the message
// side hands its values over to the audio side, which applies them at a
// point of its choosing, and the audio side publishes every value it holds
// back to the message side. The "audio side" is the audio thread while a
// host runs blocks, else the message thread acting for it; the switch
// between the two is ordered by whoever starts and stops the blocks. The
// message side's calls must take turns (the caller serialises them).
template <typename T> class HandedOver
{
public:
    explicit HandedOver (const T& initial)
        : requests (Stamped { initial, 0 })
        , published (Stamped { initial, 0 })
        , lastPosted (initial)
    {
    }

    // Message side: hands a value over.
    void post (const T& value)
    {
        lastPosted = value;
        requests.writeSlot() = { value, ++posts };
        requests.publish();
    }

    // Message side: the newest value it knows of, whole: its own last post
    // while the audio side has not yet taken it, else what the audio side
    // last published.
    const T& view()
    {
        published.fetch();
        const auto& p = published.readSlot();
        return p.request >= posts ? p.value : lastPosted;
    }

    // Audio side: the value handed over since the last take, if any.
    bool take (T& value)
    {
        if (! requests.fetch())
            return false;
        value = requests.readSlot().value;
        taken = requests.readSlot().request;
        return true;
    }

    // Audio side: the value it now holds.
    void publish (const T& value)
    {
        published.writeSlot() = { value, taken };
        published.publish();
    }

private:
    struct Stamped
    {
        T value;
        uint64_t request; // the last post the audio side had taken
    };

    LatestValue<Stamped> requests;  // message -> audio
    LatestValue<Stamped> published; // audio -> message
    T lastPosted;                   // message side
    uint64_t posts = 0;             // message side
    uint64_t taken = 0;             // audio side
};
