/*
 * Checks the panel view's painting and its file-drag highlight of instrument slots. One test
 * paints the view with no background, then with a two-pixel background stretched to 40 x 20, then
 * with an image that has no pixels. The fixture adds CMovieBitmap slots and one CBitmapSlider as
 * children with chosen component IDs. Dragging a file over the view lights the slots under the
 * pointer, and the tests check which IDs count as slots, where a slot's edges lie, what a drop and
 * an exit leave and when a slot repaints.
 */
#include "PanelTestSupport.h"

#include "controls/CBitmapSlider.h"
#include "controls/CMovieBitmap.h"
#include "skin/SynthView.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace panel_test;

TEST (SkinView, PaintsBlackThenTheStretchedBackground)
{
    HalvornGUI view (nullptr);
    view.setBounds (0, 0, 40, 20);
    EXPECT_EQ (snapshot (view).getPixelAt (10, 10), juce::Colour (0xFF000000u));

    // A 2 x 1 image: left half one colour, right half another.
    juce::Image background (juce::Image::ARGB, 2, 1, true);
    background.setPixelAt (0, 0, frameColour (1));
    background.setPixelAt (1, 0, frameColour (2));
    view.setBackground (&background);
    const auto painted = snapshot (view);
    // Stretched to 40 pixels, each source pixel covers 20 columns, so x 2 falls in the first and x
    // 37 in the second.
    EXPECT_EQ (frameAt (painted, 2, 10), 1);
    EXPECT_EQ (frameAt (painted, 37, 10), 2);

    // An image without pixels leaves the view black.
    juce::Image empty;
    view.setBackground (&empty);
    EXPECT_EQ (snapshot (view).getPixelAt (10, 10), juce::Colour (0xFF000000u));
}

class SlotHighlight : public ::testing::Test
{
protected:
    SlotHighlight()
    {
        view.setBounds (0, 0, 400, 200);
        addSlot ("INSSELECT1", 10, 10, 50, 40);
        addSlot ("INSSELECT11", 40, 30, 50, 40); // overlaps slot 1
        addSlot ("INSSELECT12", 200, 10, 50, 40);
        addSlot ("INSSELECT01", 260, 10, 50, 40);
        other = std::make_unique<CBitmapSlider> (&strip, 1);
        other->setComponentID ("INSSELECT2");
        other->setBounds (320, 10, 50, 40);
        view.addAndMakeVisible (*other);
    }

    CMovieBitmap& addSlot (const char* id, int x, int y, int w, int h)
    {
        slots.push_back (std::make_unique<CMovieBitmap> (&strip, 1));
        auto& s = *slots.back();
        s.setComponentID (id);
        s.setBounds (x, y, w, h);
        view.addAndMakeVisible (s);
        return s;
    }

    void dragTo (int x, int y) { view.fileDragMove ({ "a.syx" }, x, y); }

    juce::Image strip = makeStrip (1, 4, 4);
    HalvornGUI view { nullptr };
    // The slots and the slider are declared after the view, so they are destroyed first, while the
    // view still exists.
    std::vector<std::unique_ptr<CMovieBitmap>> slots;
    std::unique_ptr<CBitmapSlider> other;
};

TEST_F (SlotHighlight, HitTestIsHalfOpen)
{
    auto& slot = *slots[0];
    struct Case
    {
        int x, y;
        bool inside;
    };
    // Slot 1 spans x 10..59 and y 10..49, so 10+50 and 10+40 already lie outside, as does 9.
    for (const auto& c : { Case { 10, 10, true }, Case { 59, 49, true }, Case { 60, 20, false }, Case { 20, 50, false },
                           Case { 9, 20, false } })
    {
        dragTo (c.x, c.y);
        EXPECT_EQ (slot.highlighted, c.inside) << c.x << "," << c.y;
    }
}

TEST_F (SlotHighlight, OverlappingSlotsLightTogetherAndOnlyNamedSelectors)
{
    // The point (45,35) lies both in slot 1 (x 10..59, y 10..49) and in INSSELECT11 (x 40..89, y
    // 30..69).
    dragTo (45, 35);
    EXPECT_TRUE (slots[0]->highlighted);
    EXPECT_TRUE (slots[1]->highlighted);

    dragTo (210, 20);
    EXPECT_FALSE (slots[2]->highlighted); // "INSSELECT12" is no slot
    dragTo (270, 20);
    EXPECT_FALSE (slots[3]->highlighted); // nor is "INSSELECT01"

    // The highlight stays after a drop and after the drag leaves.
    dragTo (45, 35);
    view.filesDropped ({ "a.syx" }, 45, 35);
    view.fileDragExit ({ "a.syx" });
    EXPECT_TRUE (slots[0]->highlighted);
    EXPECT_TRUE (view.isInterestedInFileDrag ({}));
}

TEST_F (SlotHighlight, RepaintsOnlyWhenTheHighlightChanges)
{
    auto& repaints = RepaintCounter::attachTo (*slots[0]);
    dragTo (20, 20);
    dragTo (21, 21);
    dragTo (22, 22);
    // The first drag turns the highlight on with one repaint, and the next two stay inside without
    // repainting. (300,150) lies outside every slot and turns it off.
    EXPECT_EQ (repaints.count, 1);
    dragTo (300, 150);
    EXPECT_EQ (repaints.count, 2);
    dragTo (301, 150);
    EXPECT_EQ (repaints.count, 2);
}
