// "硬件测试": a tab with nothing on it.
#pragma once

#include "page.h"

namespace orq {

class HardwareTestPage : public Page {
    Q_OBJECT
public:
    using Page::Page;
};

}  // namespace orq
