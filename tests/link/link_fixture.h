/*
 * Gives each link test a LinkManager that feeds its Receiver, with every log line collected under
 * a mutex and with a HID factory that builds a FakeHidPort and puts a FakeBoard behind it. The hid
 * and board pointers stay null until the factory runs, so call openHid before using either. Short
 * waits (100 ms per attempt, 1 s for erase) keep the timeout and retry tests fast. runOnWorker
 * runs a blocking link call on the worker thread while the test thread pumps events, so the fake
 * board's timed replies are delivered.
 */
#pragma once

#include <gtest/gtest.h>

#include <mutex>

#include "fake_board.h"
#include "link_manager.h"
#include "workers.h"

namespace orq::test {

struct LinkFixture : ::testing::Test {
    Receiver rx;
    LinkManager link{rx};
    std::mutex m;
    std::vector<std::string> log;
    FakeHidPort* hid = nullptr;
    std::unique_ptr<FakeBoard> board;
    Worker worker;

    LinkFixture() {
        // The mutex is there because link calls made inside runOnWorker jobs log from the worker
        // thread while the test thread reads the lines.
        link.addLog = [this](const QString& s) {
            std::lock_guard<std::mutex> lock(m);
            log.push_back(s.toStdString());
        };
        link.hidFactory = [this](const std::string&) {
            auto p = std::make_unique<FakeHidPort>();
            hid = p.get();
            board = std::make_unique<FakeBoard>(hid);
            return std::unique_ptr<HidPort>(std::move(p));
        };
        link.attemptWaitMs = 100;
        link.eraseWaitMs = 1000;
    }
    ~LinkFixture() override { worker.stopAndWait([] { QCoreApplication::processEvents(); }); }

    void openHid() {
        LinkSettings s;
        s.kind = QStringLiteral("USB_HID");
        s.hidPath = "fake";
        QString err;
        ASSERT_TRUE(link.open(s, &err)) << err.toStdString();
        ASSERT_TRUE(link.Link_OK);
    }
    std::vector<std::string> logLines() {
        std::lock_guard<std::mutex> lock(m);
        return log;
    }
    // Runs `job` on a worker thread while the test thread serves the link.
    template <typename F>
    auto runOnWorker(F job, int ms = 20000) {
        using R = decltype(job(std::declval<const std::atomic<bool>&>()));
        std::atomic<bool> done{false};
        R result{};
        // The job captures result and done by reference, so stopAndWait must return before this
        // function does.
        worker.start([&](const std::atomic<bool>& stop) {
            result = job(stop);
            done = true;
        });
        EXPECT_TRUE(pumpUntil(ms, [&] { return done.load(); }));
        worker.stopAndWait([] { QCoreApplication::processEvents(); });
        return result;
    }
};

}  // namespace orq::test
