// The picture thread: work asked in a frame arrives at a later frame start,
// in order, abandoned work never arrives, and a headless run hands every job
// over at the very next frame start so tests see the same frames every time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/headless/runner.hpp"
#include "engine/net/picture_worker.hpp"
#include "tests/support/test_images.hpp"

namespace {

using tw::PictureJob;
using tw::PictureWorker;

TEST(PictureWorker, AHeadlessRunHandsEveryJobOverAtTheNextFrameStartInOrder) {
    tw::HeadlessRunner run;
    auto& pictures = run.engine().system<PictureWorker>();
    ASSERT_TRUE(pictures.waitsAtFrameStart());

    const tw::Image src = nettest::patternImage(300, 100, 4);
    std::vector<PictureJob> jobs;
    tw::ImageLimits box;
    box.fitWidth = box.fitHeight = 60;
    jobs.push_back(pictures.decode(nettest::pngBytes(src), box));
    jobs.push_back(pictures.decode("not a picture", {}));
    jobs.push_back(pictures.encodePng(std::make_shared<const tw::Image>(src)));
    for (const PictureJob& j : jobs)
        EXPECT_FALSE(j.isDone()) << "nothing arrives inside the frame it was asked";

    run.frames(1);
    for (const PictureJob& j : jobs) ASSERT_TRUE(j.isDone());
    EXPECT_EQ(pictures.pending(), 0u);

    const tw::PictureResult& small = jobs[0].result();
    ASSERT_TRUE(small.image) << small.error;
    EXPECT_EQ(small.image->width, 60);
    EXPECT_EQ(small.image->height, 20);
    EXPECT_EQ(jobs[1].result().image, nullptr);
    EXPECT_EQ(jobs[1].result().error, "Not a PNG or JPEG picture");
    const tw::DecodedImage back = tw::decodeImage(jobs[2].result().bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back.image->rgba, src.rgba) << "the PNG made on the thread holds the picture";

    // take() moves the outcome out.
    const tw::PictureResult taken = jobs[0].take();
    EXPECT_TRUE(taken.image);
}

TEST(PictureWorker, AbandonedOrCancelledWorkNeverArrives) {
    tw::HeadlessRunner run;
    auto& pictures = run.engine().system<PictureWorker>();
    int ran = 0;  // read only after the frame start that waited for the thread
    auto counted = [&ran](std::string tag) {
        return [&ran, tag] {
            ++ran;
            return tw::PictureResult{nullptr, tag, {}};
        };
    };
    PictureJob kept = pictures.run(counted("kept"));
    PictureJob cancelled = pictures.run(counted("cancelled"));
    { PictureJob dropped = pictures.run(counted("dropped")); }
    PictureJob replaced = pictures.run(counted("replaced"));
    replaced = pictures.run(counted("replacement"));
    cancelled.cancel();
    EXPECT_TRUE(cancelled.isDone());
    EXPECT_EQ(cancelled.result().error, "Cancelled");

    run.frames(1);
    EXPECT_EQ(kept.result().bytes, "kept");
    EXPECT_EQ(replaced.result().bytes, "replacement");
    EXPECT_EQ(cancelled.result().error, "Cancelled") << "a late outcome does not overwrite the cancel";
    EXPECT_LE(ran, 5);
    EXPECT_GE(ran, 2);
    EXPECT_EQ(pictures.pending(), 0u);

    // An empty job is done and says so.
    const PictureJob none;
    EXPECT_TRUE(none.isDone());
    EXPECT_EQ(none.result().error, "No work");
}

TEST(PictureWorker, WithoutWaitingAFrameStartHandsOverOnlyWhatHasFinished) {
    tw::HeadlessRunner run;
    auto& pictures = run.engine().system<PictureWorker>();
    pictures.setWaitAtFrameStart(false);  // as in the window

    PictureJob job = pictures.run([] { return tw::PictureResult{nullptr, "done", {}}; });
    ASSERT_TRUE(pictures.waitUntilIdle(30));  // a safety net, not a timing
    EXPECT_FALSE(job.isDone()) << "finished on the thread, not handed over yet";
    EXPECT_EQ(pictures.pending(), 1u);
    run.frames(1);
    ASSERT_TRUE(job.isDone());
    EXPECT_EQ(job.result().bytes, "done");
}

TEST(PictureWorker, AnEngineThatEndsWithWorkQueuedStopsItsThreadCleanly) {
    PictureJob outlives;
    {
        tw::HeadlessRunner run;
        auto& pictures = run.engine().system<PictureWorker>();
        const std::string png = nettest::pngBytes(nettest::patternImage(400, 400));
        for (int i = 0; i < 8; ++i) (void)pictures.decode(png, {});
        outlives = pictures.decode(png, {});
    }
    EXPECT_FALSE(outlives.isDone()) << "never handed over once its engine is gone";
    outlives.cancel();
    EXPECT_TRUE(outlives.isDone());
}

}  // namespace
