// A tab with nothing on it: "硬件测试" stays empty.
#pragma once

#include "page.h"

namespace orq {

class EmptyPage : public Page {
    Q_OBJECT
public:
    using Page::Page;
};

}  // namespace orq
