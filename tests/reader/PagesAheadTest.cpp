#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"
#include "tests/reader/ReaderBench.h"

using testsupport::ReaderBench;

namespace {

struct Turn {
  const char* name;
  std::function<void(ReaderBench&)> turn;
  std::vector<uint32_t> slotsAfter;  // from page 3
};

const Turn kTurns[] = {
    {"swipe forward", [](ReaderBench& b) { b.drag(b.middle().x * 2 - 20, 20); }, {3, 4, 5}},
    {"swipe back", [](ReaderBench& b) { b.drag(20, b.middle().x * 2 - 20); }, {1, 2, 3}},
    {"tap forward", [](ReaderBench& b) { b.tap(b.middle().x * 2 - 10, b.middle().y); }, {3, 4, 5}},
    {"tap back", [](ReaderBench& b) { b.tap(10, b.middle().y); }, {1, 2, 3}},
};

}  // namespace

// While the reader is idle it lays out and shapes the pages the next turn
// either way brings in: the turn's own frame then shapes nothing, on every
// device, and shows the right pages. Without the idle time the turn's frame
// lays its new page out itself. The book opens on page 3, so that neither
// page a turn brings in has been drawn before.
TEST(PagesAhead, AfterIdleATurnsFrameShapesNothing) {
  for (const char* device : {"phone", "tablet"}) {
    for (const Turn& t : kTurns) {
      for (const bool idle : {true, false}) {
        SCOPED_TRACE(std::string(device) + ", " + t.name + (idle ? ", after idle" : ", no idle"));
        testsupport::TestWorld world;
        testsupport::ScopedDevice scoped(device);
        foundation::UserDefaults::standard().set("currentPage_青石渡", int64_t{3});
        ReaderBench bench(world);
        bench.putTipAway();
        auto& r = *bench.reader;
        ASSERT_GE(bench.pages(), 6u);
        ASSERT_EQ(r.currIndex(), 3);
        if (idle) foundation::RunLoop::main().runIdleTasks();
        EXPECT_FALSE(foundation::RunLoop::main().hasIdleTasks() && idle);

        const std::size_t shaped = r.detailItem()->bytesShapedForDrawing();
        t.turn(bench);
        EXPECT_EQ(bench.slots(), t.slotsAfter);
        EXPECT_NE(r.topLabel()->text().find("页码 " + std::to_string(t.slotsAfter[1] + 1) + "/"), std::string::npos);
        if (idle) {
          EXPECT_EQ(r.detailItem()->bytesShapedForDrawing(), shaped);
        } else {
          EXPECT_GT(r.detailItem()->bytesShapedForDrawing(), shaped);
        }
      }
    }
  }
}

// Idle work only prepares: it tells the reader of no draw, so it stores no
// position, and a chapter that has not been drawn yet is not laid out by
// it: its first draw lays it out.
TEST(PagesAhead, IdleWorkStoresNothingAndLeavesANewChapterToItsFirstDraw) {
  testsupport::TestWorld world;
  testsupport::ScopedDevice scoped("phone");
  ReaderBench bench(world);
  auto& r = *bench.reader;
  auto& store = foundation::UserDefaults::standard();
  store.set("currentPage_青石渡", int64_t{42});
  const std::string label = r.topLabel()->text();
  ASSERT_TRUE(foundation::RunLoop::main().hasIdleTasks());
  foundation::RunLoop::main().runIdleTasks();
  EXPECT_EQ(store.getInteger("currentPage_青石渡"), 42);
  EXPECT_EQ(r.topLabel()->text(), label);

  r.textView2()->setNeedsDisplay();
  bench.draw();  // work for this chapter, left waiting
  ASSERT_TRUE(foundation::RunLoop::main().hasIdleTasks());
  r.gotoNextSpine();
  foundation::RunLoop::main().runIdleTasks();
  EXPECT_EQ(r.detailItem()->estimatedPages(), 0u);
  EXPECT_EQ(r.detailItem()->bytesShapedForDrawing(), 0u);
  bench.draw();
  EXPECT_GT(r.detailItem()->estimatedPages(), 0u);
  EXPECT_EQ(r.currentSpineIndex(), 1);
}
