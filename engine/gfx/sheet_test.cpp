/*
 * Checks the cutting of sheets, the timing of sequences and the play state on plain numbers, with
 * no image or renderer. Sheet and timing cases run from tables, and the name in each failure
 * message tells which row broke. The player test is one story told in order: every clock value
 * builds on the pause, resume or jump before it.
 */
#include "engine/gfx/sheet.h"

#include <gtest/gtest.h>

namespace lumo::gfx {
namespace {

TEST(Sheet, UniformFramesGoRowByRow) {
    struct Case {
        const char* name;
        int iw, ih, fw, fh, count;
        std::vector<FrameRect> frames;
    } cases[] = {
        {"one row of four",
         200,
         50,
         50,
         50,
         4,
         {{0, 0, 50, 50}, {50, 0, 50, 50}, {100, 0, 50, 50}, {150, 0, 50, 50}}},
        {"wraps to the next row",
         236,
         190,
         118,
         95,
         3,
         {{0, 0, 118, 95}, {118, 0, 118, 95}, {0, 95, 118, 95}}},
        {"ragged edge ignored, count 0 = all that fit",
         110,
         60,
         50,
         30,
         0,
         {{0, 0, 50, 30}, {50, 0, 50, 30}, {0, 30, 50, 30}, {50, 30, 50, 30}}},
        {"more asked than fit", 100, 50, 50, 50, 5, {{0, 0, 50, 50}, {50, 0, 50, 50}}},
        {"frame larger than image", 40, 40, 50, 50, 1, {}},
        {"zero frame size", 100, 100, 0, 10, 2, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(uniformSheet(c.iw, c.ih, c.fw, c.fh, c.count).frames, c.frames) << c.name;

    ImageSheet s = uniformSheet(200, 50, 50, 50, 4);
    // Stops the test here if the sheet came out empty, before a frame is dereferenced.
    ASSERT_NE(s.frame(1), nullptr);
    EXPECT_EQ(s.frame(4)->x, 150);
    EXPECT_EQ(s.frame(0), nullptr);
    EXPECT_EQ(s.frame(5), nullptr);
}

TEST(Sheet, ExplicitRectanglesAreKeptInOrderAndClipped) {
    ImageSheet s = rectSheet({{0, 0, 146, 36}, {146, 0, 221, 36}, {0, 37, 146, 36}});
    ASSERT_EQ(s.frameCount(), 3);
    EXPECT_EQ(*s.frame(2), (FrameRect{146, 0, 221, 36}));
    // With the image size given, the second frame is cut at x = 300 and the third, wholly outside,
    // keeps its place with width 0.
    ImageSheet clipped = rectSheet({{0, 0, 146, 36}, {146, 0, 221, 36}, {400, 0, 10, 10}}, 300, 73);
    EXPECT_EQ(*clipped.frame(2), (FrameRect{146, 0, 154, 36}));
    EXPECT_EQ(clipped.frame(3)->width, 0) << "kept empty so numbering holds";
}

TEST(Sheet, FrameAtFollowsTheSequence) {
    SpriteSequence fly{"libelula1", 1, 4, {}, 250, 0, LoopDirection::forward};
    SpriteSequence twice{"twice", 5, 4, {}, 400, 2, LoopDirection::forward};
    SpriteSequence listed{"listed", 1, 1, {3, 1, 2}, 300, 1, LoopDirection::forward};
    // Three frames of 100 ms and a period of 4 steps: 350 ms is step 3, mirrored to position 1,
    // and 400 ms is step 4, the end of the single trip.
    SpriteSequence bounce{"bounce", 1, 3, {}, 300, 1, LoopDirection::bounce};
    // Each frame lasts 1000 / 60 = 16.67 ms, so 17 ms is step 1 and 34 ms is step 2, which wraps
    // to the first frame.
    SpriteSequence untimed{"untimed", 2, 2, {}, 0, 0, LoopDirection::forward};
    // A count of 0 still plays as one frame, and a bounce over one frame has period 1, so it ends
    // at 100 ms.
    SpriteSequence still{"still", 7, 0, {}, 100, 1, LoopDirection::bounce};
    struct Case {
        const SpriteSequence* seq;
        double t;
        FrameAtResult expect;
    } cases[] = {
        {&fly, -5, {1, 0, false}},     {&fly, 0, {1, 0, false}},      {&fly, 62.5, {2, 1, false}},
        {&fly, 249, {4, 3, false}},    {&fly, 250, {1, 0, false}},    {&fly, 10000, {1, 0, false}},
        {&twice, 100, {6, 1, false}},  {&twice, 799, {8, 3, false}},  {&twice, 800, {8, 3, true}},
        {&twice, 5000, {8, 3, true}},  {&listed, 0, {3, 0, false}},   {&listed, 150, {1, 1, false}},
        {&listed, 250, {2, 2, false}}, {&listed, 300, {2, 2, true}},  {&bounce, 150, {2, 1, false}},
        {&bounce, 250, {3, 2, false}}, {&bounce, 350, {2, 1, false}}, {&bounce, 400, {1, 0, true}},
        {&untimed, 17, {3, 1, false}}, {&untimed, 34, {2, 0, false}}, {&still, 50, {7, 0, false}},
        {&still, 100, {7, 0, true}},
    };
    for (const auto& c : cases) EXPECT_EQ(frameAt(*c.seq, c.t), c.expect) << c.seq->name << " at " << c.t;
}

TEST(Sheet, PlayerPausesResumesAndJumps) {
    std::vector<SpriteSequence> seqs{{"a", 1, 4, {}, 400, 1, LoopDirection::forward}, {"b", 9, 2, {}, 100}};
    ASSERT_NE(findSequence(seqs, "a"), nullptr);
    EXPECT_EQ(findSequence(seqs, "c"), nullptr);
    SpritePlayer p;
    p.setSequence(*findSequence(seqs, "a"));
    EXPECT_EQ(p.current(1000).frame, 1) << "paused until played";
    p.play(1000);
    EXPECT_EQ(p.current(1150).frame, 2);
    p.pause(1150);
    EXPECT_EQ(p.current(5000).frame, 2) << "frozen while paused";
    p.play(5000);
    // 150 ms were kept by the pause and 100 more have run: 250 ms is the third frame. The 3850 ms
    // spent paused do not count.
    EXPECT_EQ(p.current(5100).frame, 3) << "resumes where it stopped";
    p.setFrame(4, 5100);
    EXPECT_EQ(p.current(5100).frame, 4);
    // The jump to frame 4 set 300 ms, so 100 ms later the sequence reaches 400 and its one loop is
    // over.
    FrameAtResult end = p.current(5200);
    EXPECT_TRUE(end.finished);
    EXPECT_FALSE(p.isPlaying());
    p.play(6000);
    EXPECT_EQ(p.current(6000).frame, 1) << "playing after the end starts over";
    p.setFrame(99, 6000);
    EXPECT_EQ(p.current(6000).frame, 4);
}

}  // namespace
}  // namespace lumo::gfx
