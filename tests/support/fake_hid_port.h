// A HID device that lives in memory: what the link writes is kept, and
// tests inject input reports.
#pragma once

#include <functional>
#include <vector>

#include "hid.h"

namespace orq::test {

class FakeHidPort : public HidPort {
public:
    explicit FakeHidPort(int outputReportLength = 65) : reportLen_(outputReportLength) {}
    bool open(QString*) override {
        open_ = true;
        return true;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    int outputReportLength() const override { return reportLen_; }
    bool writeReport(const uint8_t* data, size_t len) override {
        if (!open_ || failWrites) return false;
        written.emplace_back(data, data + len);
        if (onWrite) onWrite(written.back());
        return true;
    }
    void inject(const QByteArray& report) { emit inputReport(report); }

    bool failWrites = false;
    std::vector<std::vector<uint8_t>> written;
    std::function<void(const std::vector<uint8_t>&)> onWrite;

private:
    int reportLen_;
    bool open_ = false;
};

}  // namespace orq::test
